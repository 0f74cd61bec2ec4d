#pragma once
// Reads the device location once for the scripts: it waits up to 20 s for the location service
// to initialise, then calls the callback with the latitude and longitude. Without permission,
// on time-out or on failure the callback is not called, only a line is logged; the service is
// stopped whatever the outcome, so it never keeps running for nothing. A second StartGPS while a
// reading is under way only replaces the callback: one reading, one answer. Main thread only.
#include <functional>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"

namespace services {

class GPS : public framework::MonoSingleton<GPS> {
    ENGINE_COMPONENT(GPS, "GPS")
public:
    using Callback = std::function<void(float latitude, float longitude)>;
    static constexpr int kInitSeconds = 20;

    Callback curAction;

    void StartGPS(Callback callback);
    bool IsLocating() const { return locating_; }

private:
    engine::Routine Locate();
    bool locating_ = false;
};

}  // namespace services
