#pragma once
// The device-wide settings an app fixes at start (frame pacing, quality level, orientation,
// screen sleep, touch), the device's processor and memory facts, and this frame's primary
// pointer press and back key. Headless there is no device: the settings are kept as the app
// set them and the facts and input are whatever the host or a test gives. Back to the
// defaults on Engine::Reset. Main thread only.
#include <cstdint>

#include "platform/core/Vector3.h"

namespace engine {

struct DeviceSettings {
    // -1: the platform's default pace.
    int targetFrameRate = -1;
    int qualityLevel = 1;
    int pixelLightCount = 4;
    int shaderGlobalMaximumLOD = 0x7fffffff;
    bool neverSleep = false;
    bool autorotateToLandscapeLeft = true, autorotateToLandscapeRight = true;
    bool autorotateToPortrait = true, autorotateToPortraitUpsideDown = true;
    bool autoRotation = false;
    bool multiTouchEnabled = true;

    // Facts of the device: MHz, logical processors, MB.
    int processorFrequency = 2400;
    int processorCount = 8;
    int systemMemorySize = 8192;

    static DeviceSettings& Get();
    static void Reset();
};

// This frame's input: a press counts in the frame it was given for.
class DeviceInput {
public:
    // The primary pointer goes down at the position (screen pixels) in the next frame.
    static void PressPointer(const Vector3& position);
    static void PressBackKey();
    static bool GetPointerDown();
    static Vector3 pointerPosition();
    static bool GetBackKeyDown();
};

}  // namespace engine
