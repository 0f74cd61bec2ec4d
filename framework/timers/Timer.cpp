#include "framework/timers/Timer.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace framework {
namespace {

std::atomic<int64_t> g_nextHash{0x2b1d3c5};

struct TimerState {
    std::vector<Timer::Record> events;
    bool inPass = false;
    bool dirty = false;  // records marked dead wait for compaction
};

TimerState& State() {
    static TimerState s;
    static const bool hooked = (engine::Engine::AddResetHook([] {
                                    for (auto& e : s.events) e->CallBack = nullptr;
                                    s.events.clear();
                                    s.inPass = false;
                                    s.dirty = false;
                                }),
                                true);
    (void)hooked;
    return s;
}

}  // namespace

struct TimerAccess {
    static void Kill(TimerEvent& e) { e.live_ = false; }
    static void Revive(TimerEvent& e) { e.live_ = true; }
};
using Access = TimerAccess;

// ---- TimerEvent ----

TimerEvent::TimerEvent() : hash_(g_nextHash.fetch_add(7919)) {}

void TimerEvent::Update(float scaledDelta, float unscaledDelta) {
    CurrentTimer += IsIgnoreTimeScale ? unscaledDelta : scaledDelta;
    if (TimerSpace <= CurrentTimer) IsDone = true;
}

void TimerEvent::CompleteTimer() {
    CallBackTimer();
    if (RepeatCount > 0) ++CurrentRepeat;
    if (RepeatCount != CurrentRepeat) {
        IsDone = false;
        CurrentTimer = 0;  // the overshoot is dropped
    }
}

void TimerEvent::CallBackTimer() {
    if (!CallBack) return;
    try {
        CallBack();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Timer callback error: ") + e.what());
    } catch (...) {
        engine::Debug::LogError("Timer callback error: unknown exception");
    }
}

void TimerEvent::ResetTimer() {
    CurrentTimer = 0;
    CurrentRepeat = 0;
}

// ---- Timer ----

namespace {

void Compact() {
    auto& s = State();
    if (!s.dirty) return;
    std::erase_if(s.events, [](const Timer::Record& r) { return !r->live(); });
    s.dirty = false;
}

void Remove(const Timer::Record& r) {
    auto& s = State();
    Access::Kill(*r);
    s.dirty = true;
    if (!s.inPass) Compact();
}

}  // namespace

Timer::Record Timer::AddTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                              std::optional<std::string> timerName, Action callback) {
    auto r = std::make_shared<TimerEvent>();
    r->TimerSpace = spaceTime;
    r->IsIgnoreTimeScale = isIgnoreTimeScale;
    r->RepeatCount = callBackCount;
    r->CurrentTimer = 0;
    r->TimerName = timerName ? std::move(*timerName) : std::to_string(r->GetHashCode());
    r->CallBack = std::move(callback);
    Access::Revive(*r);
    State().events.push_back(r);
    return r;
}

Timer::Record Timer::DelayCallBack(float delayTime, Action callback) {
    return AddTimer(delayTime, false, 0, std::nullopt, std::move(callback));
}
Timer::Record Timer::DelayCallBack(float delayTime, bool isIgnoreTimeScale, Action callback) {
    return AddTimer(delayTime, isIgnoreTimeScale, 0, std::nullopt, std::move(callback));
}
Timer::Record Timer::CallBackOfIntervalTimer(float spaceTime, Action callback) {
    return AddTimer(spaceTime, false, -1, std::nullopt, std::move(callback));
}
Timer::Record Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, Action callback) {
    return AddTimer(spaceTime, isIgnoreTimeScale, -1, std::nullopt, std::move(callback));
}
Timer::Record Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, std::string timerName,
                                             Action callback) {
    return AddTimer(spaceTime, isIgnoreTimeScale, -1, std::move(timerName), std::move(callback));
}
Timer::Record Timer::CallBackOfIntervalTimer(float spaceTime, int callBackCount, Action callback) {
    return AddTimer(spaceTime, false, callBackCount, std::nullopt, std::move(callback));
}
Timer::Record Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                             Action callback) {
    return AddTimer(spaceTime, isIgnoreTimeScale, callBackCount, std::nullopt, std::move(callback));
}
Timer::Record Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                             std::string timerName, Action callback) {
    return AddTimer(spaceTime, isIgnoreTimeScale, callBackCount, std::move(timerName), std::move(callback));
}

bool Timer::GetIsExistTimer(const std::string& timerName) {
    for (auto& r : State().events)
        if (r->live() && r->TimerName == timerName) return true;
    return false;
}

Timer::Record Timer::GetTimer(const std::string& timerName) {
    for (auto& r : State().events)
        if (r->live() && r->TimerName == timerName) return r;
    throw std::runtime_error("Get Timer  Exception not find ->" + timerName + "<-");
}

void Timer::DestroyTimer(const Record& timer, bool isCallBack) {
    if (!timer || !timer->live()) {
        engine::Debug::LogWarning("Timer DestroyTimer error: dont exist timer " +
                                  (timer ? timer->ToString() : std::string("null")));
        return;
    }
    if (isCallBack) timer->CallBackTimer();
    if (timer->live()) Remove(timer);
}

void Timer::DestroyTimer(const std::string& timerName, bool isCallBack) {
    std::vector<Record> named;
    for (auto& r : State().events)
        if (r->live() && r->TimerName == timerName) named.push_back(r);
    for (auto& r : named)
        if (r->live()) DestroyTimer(r, isCallBack);
}

void Timer::DestroyAllTimer(bool isCallBack) {
    auto& s = State();
    std::vector<Record> all;
    for (auto& r : s.events)
        if (r->live()) all.push_back(r);
    if (isCallBack)
        for (auto& r : all) r->CallBackTimer();
    for (auto& r : s.events) Access::Kill(*r);
    // Records added by those callbacks go too: the list ends empty.
    s.dirty = true;
    if (!s.inPass) Compact();
}

void Timer::ResetTimer(const Record& timer) {
    if (!timer || !timer->live()) {
        engine::Debug::LogError("Timer ResetTimer error: dont exist timer " +
                                (timer ? timer->ToString() : std::string("null")));
        return;
    }
    timer->ResetTimer();
}

void Timer::ResetTimer(const std::string& timerName) {
    for (auto& r : State().events)
        if (r->live() && r->TimerName == timerName) r->ResetTimer();
}

void Timer::Update() {
    auto& s = State();
    if (s.inPass) return;  // a callback calling Update again must not nest passes
    s.inPass = true;
    const float scaled = engine::Time::deltaTime();
    const float unscaled = engine::Time::unscaledDeltaTime();
    const size_t n = s.events.size();  // records added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Record r = s.events[i];  // held: a callback may destroy it
        if (!r->live()) continue;
        r->Update(scaled, unscaled);
        if (!r->IsDone) continue;
        r->CompleteTimer();
        if (r->IsDone && r->live()) {
            Access::Kill(*r);
            s.dirty = true;
        }
    }
    s.inPass = false;
    Compact();
}

std::vector<Timer::Record> Timer::TimerEvents() {
    std::vector<Record> out;
    for (auto& r : State().events)
        if (r->live()) out.push_back(r);
    return out;
}

size_t Timer::Count() {
    size_t n = 0;
    for (auto& r : State().events) n += r->live();
    return n;
}

}  // namespace framework
