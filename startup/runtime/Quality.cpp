/*
 * Picks a first quality level from the hardware and lowers it when the measured frame rate is
 * poor. Both paths only raise "ChangeQuality"; whoever listens stores and applies the level. The
 * meter feeds CheckFPS through the static fps30.
 */
#include "startup/runtime/Quality.h"

#include "framework/events/Notification.h"
#include "platform/core/DeviceSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/PlayerPrefs.h"

namespace startup {

int MJAutoSetQuality::Classify(int f, int c, int m) {
    // Level 2 needs all three values, while one weak value is enough for 0: 3000 MHz with 8
    // processors but 3072 MB gives 0, and with 4096 MB gives 1.
    if (f >= 2500 && c >= 8 && m >= 6144) return 2;
    if (f < 2000 || c < 4 || m < 4096) return 0;
    return 1;
}

int MJAutoSetQuality::AudoCheck() {
    const auto& d = engine::DeviceSettings::Get();
    const int level = Classify(d.processorFrequency, d.processorCount, d.systemMemorySize);
    framework::Notification::Trigger(QualityKeys::ChangeQuality, {std::to_string(level)});
    return level;
}

void MJQualityCheck::CheckFPS() {
    // fps30 starts at 60, so nothing is lowered before a first measurement.
    if (FrameRateManager::fps30 >= 25) return;
    const int level = engine::PlayerPrefs::GetInt(QualityKeys::StoredLevel, 1);
    if (level > 0) framework::Notification::Trigger(QualityKeys::ChangeQuality, {std::to_string(level - 1)});
}

void FrameRateManager::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void FrameRateManager::Update() { Add(engine::Time::unscaledDeltaTime(), engine::Time::frameCount()); }

void FrameRateManager::Add(float seconds, int64_t frameCount) {
    // Frames of no time (a stalled clock) would never fill the window: the list is bounded too.
    constexpr size_t kMaxKept = 30 * 1000;
    // Old frames leave before the new one enters, so at a steady 60 frames a second about 1800 are
    // kept.
    while (!durations_.empty() && (sum_ >= kWindowSeconds || durations_.size() >= kMaxKept)) {
        sum_ -= durations_.front();
        durations_.pop_front();
    }
    if (seconds < 0) seconds = 0;
    durations_.push_back(seconds);
    sum_ += seconds;
    // Refreshed on every 30th frame number; the sum check prevents a division by zero.
    if (frameCount % 30 == 0 && sum_ > 0) fps30 = static_cast<float>(durations_.size() / sum_);
}

}  // namespace startup
