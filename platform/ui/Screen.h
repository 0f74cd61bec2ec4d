#pragma once
// The size of the screen in pixels. Headless there is no display: the size is whatever the host
// (the runner, a test) sets, 1920 x 1080 until then and after Engine::Reset. A size of 0 is
// allowed (a host reporting no surface yet); code that divides by it must check.
//
// The safe area is the part of the screen clear of notches and rounded corners, in pixels from
// the lower-left corner. Until a host sets one it is the whole screen (following the size).
#include "platform/core/Rect.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    // Back to the whole screen.
    static void ClearSafeArea();
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
};

}  // namespace engine
