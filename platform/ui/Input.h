#pragma once
// Raw touches, as the host reports them (the desktop window's mouse, tests). A touch that began
// or ended keeps that phase for the frame it was reported in; EndFrame (the host, after the
// frame) turns Began into Stationary and drops ended touches. Main thread only.
#include <vector>

#include "platform/core/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct TouchInfo {
    int fingerId = 0;
    Vector2 position;  // screen pixels from the bottom-left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int touchCount();
    static TouchInfo GetTouch(int index);
    // The host's report for finger 0.
    static void Touch(TouchPhase phase, Vector2 position);
    static void SetTouches(std::vector<TouchInfo> touches);
    static void EndFrame();
};

}  // namespace engine
