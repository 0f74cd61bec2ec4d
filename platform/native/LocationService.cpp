/*
 * Simulates a location service whose single fix arrives after the host's delay. Start takes the
 * reading at once and schedules its delivery, which moves the status from Initializing to Running
 * or Failed. All calls share one state, and its session number ties a delivery to the start that
 * asked for it.
 */
#include "platform/native/LocationService.h"

#include <mutex>

#include "platform/core/Engine.h"
#include "platform/native/NativeLayer.h"

namespace engine {

namespace {
struct State {
    LocationService::Status status = LocationService::Status::Stopped;
    LocationReading last;
    int session = 0;  // a stop or a new start makes an older fix land nowhere
    int starts = 0;
};
State& S() {
    static State s;
    static std::once_flag once;
    // Registered once, at first use, so an engine reset also clears this state.
    std::call_once(once, [] { Engine::AddResetHook([] { LocationService::Reset(); }); });
    return s;
}
}  // namespace

bool LocationService::isEnabledByUser() { return NativeLayer::Device().locationEnabled; }

void LocationService::Start(float, float) {
    auto& s = S();
    // A repeated start changes nothing and is not counted; after a stop or a failure a new one
    // goes ahead.
    if (s.status == Status::Initializing || s.status == Status::Running) return;
    ++s.starts;
    const int session = ++s.session;
    NativeHost* host = NativeLayer::host();
    if (!host) {
        s.status = Status::Failed;
        return;
    }
    s.status = Status::Initializing;
    const LocationReading reading = host->Location();
    const bool queued = NativeLayer::Schedule(
        [session, reading] {
            auto& st = S();
            // If Start made session 1 and Stop raised it to 2, the fix for session 1 is dropped
            // here.
            if (st.session != session || st.status != Status::Initializing) return;
            st.status = reading.ok ? Status::Running : Status::Failed;
            if (reading.ok) st.last = reading;
        },
        reading.delay);
    if (!queued) s.status = Status::Failed;
}

void LocationService::Stop() {
    auto& s = S();
    ++s.session;
    // The last reading is kept, so lastData still returns it after a stop.
    s.status = Status::Stopped;
}

LocationService::Status LocationService::status() { return S().status; }
LocationReading LocationService::lastData() { return S().last; }
int LocationService::startCount() { return S().starts; }

void LocationService::Reset() { S() = State{}; }

}  // namespace engine
