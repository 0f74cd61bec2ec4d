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
    // Records marked dead wait in the list for a compaction, which runs once they are about half
    // of it (and after every pass, and before the list is handed out), so destroying one record
    // costs the same however many are live.
    size_t dead = 0;
};

TimerState& State() {
    static TimerState s;
    static const bool hooked = (engine::Engine::AddResetHook([] {
                                    for (auto& e : s.events)
                                        if (e) e->CallBack = nullptr;
                                    s.events.clear();
                                    s.inPass = false;
                                    s.dead = 0;
                                }),
                                true);
    (void)hooked;
    return s;
}

}  // namespace

struct TimerAccess {
    static void Kill(TimerEvent& e) { e.dead_ = true; }
    static void Enlist(TimerEvent& e) {
        e.listed_ = true;
        e.dead_ = false;
    }
    // A record a caller put into the list directly.
    static void Adopt(TimerEvent& e) { e.listed_ = true; }
    static bool Dead(const TimerEvent& e) { return e.dead_; }
    static bool Listed(const TimerEvent& e) { return e.listed_; }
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

// A record of the list that still counts (records completed or destroyed in a pass wait there
// for the compaction; a caller may have put a null in).
bool InPlay(const Timer::Record& r) { return r && !Access::Dead(*r); }

// Whether a record given by a caller is live; one the caller put into the list directly is
// found there once and adopted.
bool Live(const Timer::Record& r) {
    if (!InPlay(r)) return false;
    if (Access::Listed(*r)) return true;
    for (auto& e : State().events)
        if (e == r) {
            Access::Adopt(*r);
            return true;
        }
    return false;
}

void Compact() {
    auto& s = State();
    if (s.dead == 0) return;
    std::erase_if(s.events, [](const Timer::Record& r) { return !InPlay(r); });
    s.dead = 0;
}

void Remove(const Timer::Record& r) {
    auto& s = State();
    Access::Kill(*r);
    ++s.dead;
    if (!s.inPass && s.dead * 2 > s.events.size()) Compact();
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
    Access::Enlist(*r);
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
        if (InPlay(r) && r->TimerName == timerName) return true;
    return false;
}

Timer::Record Timer::GetTimer(const std::string& timerName) {
    for (auto& r : State().events)
        if (InPlay(r) && r->TimerName == timerName) return r;
    throw std::runtime_error("Get Timer  Exception not find ->" + timerName + "<-");
}

void Timer::DestroyTimer(const Record& timer, bool isCallBack) {
    if (!Live(timer)) {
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
        if (InPlay(r) && r->TimerName == timerName) named.push_back(r);
    for (auto& r : named)
        if (InPlay(r)) DestroyTimer(r, isCallBack);
}

void Timer::DestroyAllTimer(bool isCallBack) {
    auto& s = State();
    std::vector<Record> all;
    for (auto& r : s.events)
        if (InPlay(r)) all.push_back(r);
    if (isCallBack)
        for (auto& r : all) r->CallBackTimer();
    for (auto& r : s.events)
        if (r) Access::Kill(*r);
    // Records added by those callbacks go too: the list ends empty.
    s.dead = s.events.size() + 1;
    if (!s.inPass) Compact();
}

void Timer::ResetTimer(const Record& timer) {
    if (!Live(timer)) {
        engine::Debug::LogError("Timer ResetTimer error: dont exist timer " +
                                (timer ? timer->ToString() : std::string("null")));
        return;
    }
    timer->ResetTimer();
}

void Timer::ResetTimer(const std::string& timerName) {
    for (auto& r : State().events)
        if (InPlay(r) && r->TimerName == timerName) r->ResetTimer();
}

void Timer::Update() {
    auto& s = State();
    if (s.inPass) return;  // a callback calling Update again must not nest passes
    s.inPass = true;
    const float scaled = engine::Time::deltaTime();
    const float unscaled = engine::Time::unscaledDeltaTime();
    const size_t n = s.events.size();  // records added during the pass wait for the next frame
    // The size is read again at every step: a callback may change the list through TimerEvents.
    for (size_t i = 0; i < n && i < s.events.size(); ++i) {
        TimerEvent* r = s.events[i].get();
        if (!InPlay(s.events[i])) {
            ++s.dead;
            continue;
        }
        Access::Adopt(*r);
        r->Update(scaled, unscaled);
        if (!r->IsDone) continue;
        Record firing = s.events[i];  // held only while it fires: its callback may drop it from the list
        firing->CompleteTimer();
        if (firing->IsDone && !Access::Dead(*firing)) {
            Access::Kill(*firing);
            ++s.dead;
        }
    }
    s.inPass = false;
    Compact();
}

std::vector<Timer::Record>& Timer::TimerEvents() {
    // Outside a pass the list holds live records only; a pass walks it by index, so it keeps
    // the dead ones until it ends.
    if (!State().inPass) Compact();
    return State().events;
}

size_t Timer::Count() {
    size_t n = 0;
    for (auto& r : State().events) n += InPlay(r);
    return n;
}

}  // namespace framework
