/*
 * Binds the two static Update functions to their engine pump slots; the lambdas capture nothing,
 * so no object must outlive the registration.
 */
#include "framework/core/FrameworkPumps.h"

#include "framework/events/Notification.h"
#include "framework/timers/Timer.h"
#include "platform/core/Engine.h"

namespace framework {

void RegisterFrameworkPumps() {
    engine::Engine::SetFramePump(engine::FramePump::PostedEvents, [] { Notification::Update(); });
    engine::Engine::SetFramePump(engine::FramePump::Timers, [] { Timer::Update(); });
}

}  // namespace framework
