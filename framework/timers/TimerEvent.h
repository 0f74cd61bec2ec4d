#pragma once
// One frame-driven timer record: fires CallBack after TimerSpace seconds, once (RepeatCount 0),
// n times (n > 0) or endlessly (negative), on scaled or unscaled frame time.
#include <cstdint>
#include <functional>
#include <string>

namespace framework {

class TimerEvent {
public:
    std::string TimerName;
    int32_t RepeatCount = 0;
    int32_t CurrentRepeat = 0;
    bool IsIgnoreTimeScale = false;
    std::function<void()> CallBack;
    float TimerSpace = 0;
    float CurrentTimer = 0;
    bool IsDone = false;

    // Adds this frame's time; sets IsDone once the interval has elapsed.
    void Update(float scaledDelta, float unscaledDelta);
    // Fires, counts, and restarts unless the last repeat was reached.
    void CompleteTimer();
    // Runs the callback; an exception is logged as an error and swallowed.
    void CallBackTimer();
    void ResetTimer();

    // The record's text form in log lines.
    std::string ToString() const { return "TimerEvent"; }
    // Unique per record, used as the name when none is given.
    int64_t GetHashCode() const { return hash_; }
    // In Timer's list and not completed or destroyed. A record a caller put into the list
    // directly counts from the first time Timer meets it there.
    bool live() const { return listed_ && !dead_; }

    TimerEvent();

private:
    friend struct TimerAccess;
    int64_t hash_;
    bool listed_ = false;  // added by AddTimer, or met in the list
    bool dead_ = false;    // completed or destroyed; leaves the list at the next compaction
};

}  // namespace framework
