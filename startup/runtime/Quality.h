#pragma once
// The hall's graphics quality: the first classification of the device, the step down when the
// frame rate is poor, and the frame-rate meter those read.
#include <deque>

#include "platform/core/MonoBehaviour.h"

namespace startup {

struct QualityKeys {
    static constexpr const char* StoredLevel = "mjQuality_level";
    static constexpr const char* ChangeQuality = "ChangeQuality";
};

class MJAutoSetQuality : public engine::MonoBehaviour {
    ENGINE_COMPONENT(MJAutoSetQuality, "MJAutoSetQuality")
public:
    // The level for a device (MHz, processors, MB), without raising anything.
    static int Classify(int frequency, int processors, int memory);
    // Classifies this device, raises "ChangeQuality" with the level as text and returns it.
    static int AudoCheck();
};

class MJQualityCheck : public engine::MonoBehaviour {
    ENGINE_COMPONENT(MJQualityCheck, "MJQualityCheck")
public:
    // Below 25 frames a second over the last 30 seconds: one level down, when not at 0.
    static void CheckFPS();
};

// Average frames a second over the last 30 seconds of real time. Real (unscaled) frame time:
// with the game paused (time scale 0) the window still moves on.
class FrameRateManager : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FrameRateManager, "FrameRateManager")
public:
    static inline float fps30 = 60.0f;
    static constexpr double kWindowSeconds = 30.0;

    void Awake() override;
    void Update() override;
    // One frame of the given length.
    void Add(float seconds, int64_t frameCount);
    size_t kept() const { return durations_.size(); }

private:
    std::deque<float> durations_;
    double sum_ = 0;
};

}  // namespace startup
