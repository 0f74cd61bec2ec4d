/*
 * Runs one location reading as a coroutine: StartGPS stores the callback and starts Locate unless
 * one is under way, and locating_ links the two.
 */
#include "services/analytics/GPS.h"

#include "framework/logging/MJDebug.h"
#include "platform/native/LocationService.h"

namespace services {

using engine::LocationService;
using framework::MJDebug;

void GPS::StartGPS(Callback callback) {
    curAction = std::move(callback);
    if (locating_) return;
    locating_ = true;  // before the start: the routine may end within it
    StartCoroutine(Locate());
}

engine::Routine GPS::Locate() {
    // Clears locating_ on every way out, the early co_returns included; a flag left set would
    // block all later readings.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{locating_};
    if (!LocationService::isEnabledByUser()) {
        MJDebug::Log("用户没有开启定位权限");
        co_return;
    }
    LocationService::Start(10, 10);
    int maxWait = kInitSeconds;
    while (LocationService::status() == LocationService::Status::Initializing && maxWait > 0) {
        co_await engine::WaitForSeconds{1};
        --maxWait;
    }
    if (maxWait < 1) {
        MJDebug::Log("定位超时");
        LocationService::Stop();
        co_return;
    }
    if (LocationService::status() == LocationService::Status::Failed) {
        MJDebug::Log("定位失败");
        LocationService::Stop();
        co_return;
    }
    const auto reading = LocationService::lastData();
    // The copy keeps the running function alive if it calls StartGPS, which overwrites curAction.
    // As locating_ stays set until the next frame, such a call starts no second routine.
    Callback action = curAction;
    if (action) action(reading.latitude, reading.longitude);
    LocationService::Stop();
    co_await engine::NextFrame{};
}

}  // namespace services
