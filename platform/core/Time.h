#pragma once
// Frame time, set by the engine loop. Deltas are in seconds. Inside FixedUpdate deltaTime
// answers the fixed step, as game code expects. Game time (time) advances by the scaled delta,
// which is capped by maximumDeltaTime so that one long frame (a stall) moves timers and tweens by
// at most that much; unscaledDeltaTime and unscaledTime keep the frame's real span;
// realtimeSinceStartup is the clock itself (virtual in tests, steady in the runner).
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
    // Largest deltaTime of a frame, and so the most game time the fixed steps catch up on in one
    // frame (default 1/3 s). Values <= 0 are ignored.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace engine
