#pragma once
// The device's location service: started with an accuracy and an update distance, it
// initialises for a while (the host decides how long), then runs with a last reading or fails.
// The reading comes from the native host; without one the service fails at once. Main thread.
#include "platform/native/NativeHost.h"

namespace engine {

class LocationService {
public:
    enum class Status { Stopped, Initializing, Running, Failed };

    static bool isEnabledByUser();
    // Nothing when it is initialising or running already.
    static void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);
    static void Stop();
    static Status status();
    // The last reading (latitude and longitude meaningful while Running).
    static LocationReading lastData();
    // Starts seen since the last reset (tests: a stopped service is not left running).
    static int startCount();

    static void Reset();
};

}  // namespace engine
