/*
 * Reads and writes the one record that detail::Clock() hands out, so callers and the engine loop
 * share the same state. Its inFixed flag makes deltaTime and time answer from the fixed step; the
 * other getters ignore it. Setters take effect on the next read.
 */
#include "platform/core/Time.h"

#include "platform/core/EngineState.h"

namespace engine {

float Time::deltaTime() {
    auto& t = detail::Clock();
    return t.inFixed ? t.fixedDelta : t.delta;
}
float Time::unscaledDeltaTime() { return detail::Clock().unscaledDelta; }
float Time::timeScale() { return detail::Clock().timeScale; }
void Time::SetTimeScale(float scale) { detail::Clock().timeScale = scale < 0 ? 0 : scale; }
double Time::time() {
    auto& t = detail::Clock();
    return t.inFixed ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return detail::Clock().unscaledTime; }
double Time::realtimeSinceStartup() { return detail::Clock().realtime; }
int64_t Time::frameCount() { return detail::Clock().frameCount; }
float Time::fixedDeltaTime() { return detail::Clock().fixedDelta; }
// Zero or a negative step leaves the previous step in force.
void Time::SetFixedDeltaTime(float step) {
    if (step > 0) detail::Clock().fixedDelta = step;
}
double Time::fixedTime() { return detail::Clock().fixedTime; }
bool Time::inFixedTimeStep() { return detail::Clock().inFixed; }
float Time::maximumDeltaTime() { return detail::Clock().maxDelta; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) detail::Clock().maxDelta = seconds;
}

}  // namespace engine
