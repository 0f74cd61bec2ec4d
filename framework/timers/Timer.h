#pragma once
// Frame-driven timers, advanced by Timer::Update once per frame on the main thread.
//
// A pass visits the records that were live when it began, in insertion order: a record added by a
// callback first runs in the next frame, and a record destroyed by a callback (its own or
// another's) is neither visited again nor makes the pass skip or repeat a neighbour. Completed
// records leave the list at the end of the pass. Destroying a record costs the same however many
// are live: it is marked at once and leaves the list with others later (before the list is handed
// out, at the end of a pass, or once dead records are half of it). Callback exceptions are logged
// and swallowed.
//
// TimerEvents is the list itself: records a caller removes from it are no longer advanced, and
// records a caller puts into it are advanced like those of AddTimer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/timers/TimerEvent.h"

namespace framework {

class Timer {
public:
    using Record = std::shared_ptr<TimerEvent>;
    using Action = std::function<void()>;

    // A null name (nullopt) becomes the decimal text of the record's hash code.
    static Record AddTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                           std::optional<std::string> timerName, Action callback);
    static Record DelayCallBack(float delayTime, Action callback);
    static Record DelayCallBack(float delayTime, bool isIgnoreTimeScale, Action callback);
    static Record CallBackOfIntervalTimer(float spaceTime, Action callback);
    static Record CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, Action callback);
    static Record CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, std::string timerName,
                                          Action callback);
    static Record CallBackOfIntervalTimer(float spaceTime, int callBackCount, Action callback);
    static Record CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                          Action callback);
    static Record CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                          std::string timerName, Action callback);

    static bool GetIsExistTimer(const std::string& timerName);
    // Throws std::runtime_error "Get Timer  Exception not find -><name><-" when missing.
    static Record GetTimer(const std::string& timerName);
    static void DestroyTimer(const Record& timer, bool isCallBack = false);
    static void DestroyTimer(const std::string& timerName, bool isCallBack = false);
    static void DestroyAllTimer(bool isCallBack = false);
    static void ResetTimer(const Record& timer);
    static void ResetTimer(const std::string& timerName);

    static void Update();

    // The list of live records in insertion order (during a pass it may also hold records that
    // completed or were destroyed in that pass: they are not live()).
    static std::vector<Record>& TimerEvents();
    static size_t Count();
};

}  // namespace framework
