#pragma once
// The per-frame pumps of the client, in the order the engine runs them every frame: after
// LateUpdate, before the render hooks. Each owner registers its pump once (Engine::SetFramePump)
// under its slot, so a road, a test and the app run the same frame. This list is the one place
// that states the order; the pumps that are behaviours run in their engine phase instead and are
// listed here for completeness:
//   the hall socket's main-thread queue   SocketConnect::FixedUpdate (fixed steps, before Update)
//   the fishing pump                      fishing::Global::Update (Update)
#include <cstddef>

namespace engine {

enum class FramePump : unsigned char {
    WebQueue,      // platform/web: the transfers of the web request queue (WebRequest::Pump)
    PostedEvents,  // framework/events: events posted to the bus (Notification::Update)
    Timers,        // framework/timers: the frame-driven timers (Timer::Update)
    Count
};

constexpr const char* FramePumpName(FramePump pump) {
    switch (pump) {
        case FramePump::WebQueue: return "web queue";
        case FramePump::PostedEvents: return "posted events";
        case FramePump::Timers: return "timers";
        case FramePump::Count: break;
    }
    return "frame pump";
}

}  // namespace engine
