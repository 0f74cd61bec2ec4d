#pragma once
// Frame time, set by the engine loop. Deltas are in seconds. Inside FixedUpdate deltaTime
// answers the fixed step, as game code expects. Game time (time) advances by the scaled delta,
// unscaledTime by the frame's real delta; realtimeSinceStartup is the clock itself (virtual in
// tests, steady in the runner).
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static double fixedTime();
    static bool inFixedTimeStep();
    // Largest span of game time the fixed steps catch up on in one frame (default 1/3 s).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace engine
