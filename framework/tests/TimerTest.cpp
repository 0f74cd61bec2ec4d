/*
 * Steps the clock frame by frame and checks when timers fire, how often, and what happens to the
 * timer list when records are added, reset or destroyed, even from inside a callback. The timers
 * sit in one static list, so the cases run from a table reset the engine before each row. A record
 * is a shared handle that stays readable after its timer has left the list, which lets a case ask
 * live() later. The waits at the end are coroutines on a host object: the engine's clock alone
 * drives them, without Timer::Update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/timers/Timer.h"
#include "framework/timers/WaitTimeManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/testing/EngineTest.h"

namespace {

using framework::Timer;
using framework::WaitTimeManager;
using engine::Debug;
using engine::LogType;

class TimerTest : public engine::testing::EngineTest {
protected:
    // Some cases step a whole second of game time in one frame: above the stall cap.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::SetMaximumDeltaTime(2.0f);
    }
    // One frame: the engine's clock, then the timers, as the app's main behaviour does.
    static void Frame(float dt) {
        // The order matters: Update works with the time that Tick has just set, and run first it
        // would use that of the frame before.
        engine::Engine::Tick(dt);
        Timer::Update();
    }
};

TEST_F(TimerTest, FiringTimesOnTheClock) {
    // A count of 0 fires once and is gone, 3 fires three times, -1 has no end. frame is unscaled
    // time: at a timeScale of 0.5, each 0.1 s frame adds 0.05 s to a scaled timer, so 19 frames
    // give 0.95 s and 20 give 1 s.
    struct Case {
        const char* what;
        float interval;
        bool unscaled;
        int count;
        float timeScale;
        float frame;
        int frames;
        int expectedFires;
        bool stillLive;
    };
    const Case cases[] = {
        {"1 s scaled at 0.5 needs 2 s: not yet at 1.9 s", 1.0f, false, 0, 0.5f, 0.1f, 19, 0, true},
        {"1 s scaled at 0.5 fires at 2 s", 1.0f, false, 0, 0.5f, 0.1f, 20, 1, false},
        {"1 s unscaled at 0.5 fires at 1 s", 1.0f, true, 0, 0.5f, 0.1f, 10, 1, false},
        {"0.1 s three times, then gone", 0.1f, false, 3, 1.0f, 0.1f, 10, 3, false},
        {"0.25 s frames fire a 0.1 s timer once per frame", 0.1f, false, -1, 1.0f, 0.25f, 4, 4, true},
        {"interval 0 fires every frame, once", 0.0f, false, -1, 1.0f, 0.1f, 5, 5, true},
        {"negative interval fires every frame", -1.0f, false, -1, 1.0f, 0.1f, 3, 3, true},
    };
    for (const auto& c : cases) {
        // Empties the timer list, so that a timer left live by one case is not found under the
        // same name in the next.
        engine::Engine::Reset();
        engine::Time::SetTimeScale(c.timeScale);
        int fires = 0;
        Timer::AddTimer(c.interval, c.unscaled, c.count, std::string("t"), [&] { ++fires; });
        for (int i = 0; i < c.frames; ++i) Frame(c.frame);
        EXPECT_EQ(fires, c.expectedFires) << c.what;
        EXPECT_EQ(Timer::GetIsExistTimer("t"), c.stillLive) << c.what;
    }
}

TEST_F(TimerTest, OvershootIsDroppedAndTheNextIntervalStartsFromZero) {
    auto r = Timer::CallBackOfIntervalTimer(0.1f, [] {});
    // 0.25 s is past the 0.1 s interval by 0.15 s. Carried over, that rest plus the next 0.05 s
    // would make 0.2 s and fire again; dropped, the timer stands at 0.05 s.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(r->CurrentTimer, 0.0f);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(r->CurrentTimer, 0.05f);
}

TEST_F(TimerTest, SelfDestroyStillVisitsTheNextRecordOnce) {
    int firstFires = 0, nextFires = 0;
    // Declared ahead of the timer because the callback captures it by reference; it is filled when
    // the call returns, before a frame runs the callback.
    Timer::Record self;
    auto before = Timer::CallBackOfIntervalTimer(0.0f, [&] { ++firstFires; });
    self = Timer::CallBackOfIntervalTimer(0.0f, [&] { Timer::DestroyTimer(self); });
    auto next = Timer::CallBackOfIntervalTimer(0.0f, [&] { ++nextFires; });
    Frame(0.1f);
    EXPECT_EQ(firstFires, 1);  // not advanced twice
    EXPECT_EQ(nextFires, 1);   // not skipped
    EXPECT_FALSE(self->live());
    EXPECT_EQ(Timer::Count(), 2u);
}

TEST_F(TimerTest, DestroyingAnEarlierRecordSkipsNothing) {
    int a = 0, c = 0;
    Timer::Record first = Timer::CallBackOfIntervalTimer(0.0f, [&] { ++a; });
    Timer::CallBackOfIntervalTimer(0.0f, [&] { Timer::DestroyTimer(first); });
    Timer::CallBackOfIntervalTimer(0.0f, [&] { ++c; });
    // The first record fires, then the second removes it; the third must still fire although the
    // list has changed in front of it. In the next frame only the later two run, so a stays 1 and
    // c reaches 2.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 2);
}

TEST_F(TimerTest, RecordsAddedByACallbackRunFromTheNextFrame) {
    int added = 0, spawned = 0;
    Timer::CallBackOfIntervalTimer(0.0f, [&] {
        ++spawned;
        Timer::CallBackOfIntervalTimer(0.0f, [&] { ++added; });
    });
    Frame(0.1f);  // a 0-interval spawner must not loop inside one pass
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(added, 0);
    // The spawner fires again and adds another record, which waits in its turn; only the record
    // from the first frame fires, so added is 1.
    Frame(0.1f);
    EXPECT_EQ(added, 1);
}

TEST_F(TimerTest, NamesLookupsAndDestruction) {
    int calls = 0;
    Timer::CallBackOfIntervalTimer(1.0f, false, std::string("a"), [&] { ++calls; });
    Timer::CallBackOfIntervalTimer(1.0f, false, std::string("a"), [&] { ++calls; });
    auto unnamed = Timer::DelayCallBack(1.0f, [] {});
    // A record made without a name takes its hash code, written as text, as its name.
    EXPECT_EQ(unnamed->TimerName, std::to_string(unnamed->GetHashCode()));
    EXPECT_EQ(Timer::AddTimer(1, false, 0, std::string(""), nullptr)->TimerName, "");
    // EXPECT_THROW looks at the type only, so the message is compared in an inner catch, which
    // rethrows for the outer check.
    EXPECT_THROW(
        {
            try {
                Timer::GetTimer("zz");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Get Timer  Exception not find ->zz<-");
                throw;
            }
        },
        std::runtime_error);
    // Takes out both records of that name, and true runs their callbacks although no time has
    // passed: two records, two calls.
    Timer::DestroyTimer("a", true);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Timer::GetIsExistTimer("a"));

    Debug::Capture cap;
    // These records were never put in the list. Reset reports that as an error, destroy as a
    // warning, and neither throws.
    Timer::ResetTimer(Timer::Record(std::make_shared<framework::TimerEvent>()));
    Timer::DestroyTimer(Timer::Record(std::make_shared<framework::TimerEvent>()));
    EXPECT_TRUE(cap.Contains(LogType::Error, "Timer ResetTimer error: dont exist timer TimerEvent"));
    EXPECT_TRUE(cap.Contains(LogType::Warning, "Timer DestroyTimer error: dont exist timer TimerEvent"));
}

TEST_F(TimerTest, ResetKeepsDoneAndZeroesProgress) {
    auto r = Timer::CallBackOfIntervalTimer(1.0f, 5, [] {});
    Frame(1.0f);
    Frame(0.5f);
    EXPECT_EQ(r->CurrentRepeat, 1);
    Timer::ResetTimer(r);
    EXPECT_EQ(r->CurrentRepeat, 0);
    EXPECT_FLOAT_EQ(r->CurrentTimer, 0);
    EXPECT_FALSE(r->IsDone);

    // Reset while due (from its own callback, where IsDone is set): IsDone stays set.
    bool doneAfterReset = false;
    Timer::Record due;
    due = Timer::CallBackOfIntervalTimer(1.0f, 3, [&] {
        Timer::ResetTimer(due);
        doneAfterReset = due->IsDone;
        EXPECT_EQ(due->CurrentRepeat, 0);
        EXPECT_FLOAT_EQ(due->CurrentTimer, 0);
    });
    Frame(1.0f);
    EXPECT_TRUE(doneAfterReset);
    EXPECT_EQ(due->CurrentRepeat, 1);  // counted after the callback, so the record goes on
    EXPECT_TRUE(due->live());
}

TEST_F(TimerTest, ChangesThroughTimerEventsStay) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Timer::Record>&, const Timer::Record& added)> change;
        int addedFires;  // over two frames of 1 s
        bool addedExists;
        size_t count;
    };
    // Fills in by hand what the factory calls otherwise take as arguments: RepeatCount -1 for no
    // end and a 1 s interval. The pointer is captured by value, since the callback is used after
    // this lambda has returned.
    auto fresh = [](int* fires) {
        auto r = std::make_shared<framework::TimerEvent>();
        r->TimerName = "direct";
        r->RepeatCount = -1;
        r->TimerSpace = 1.0f;
        r->CallBack = [fires] { ++*fires; };
        return r;
    };
    const Case cases[] = {
        {"a record removed is no longer advanced",
         [](auto& list, auto& added) { std::erase(list, added); }, 0, false, 1},
        {"the list cleared", [](auto& list, auto&) { list.clear(); }, 0, false, 0},
        {"a record put in directly runs like the others", [](auto&, auto&) {}, 2, true, 2},
    };
    for (const auto& c : cases) {
        engine::Engine::Reset();
        engine::Time::SetMaximumDeltaTime(2.0f);  // the reset restores the stall cap
        int addedFires = 0, fires = 0;
        Timer::CallBackOfIntervalTimer(1.0f, false, std::string("kept"), [&] { ++fires; });
        auto direct = fresh(&addedFires);
        Timer::TimerEvents().push_back(direct);
        auto added = Timer::TimerEvents().back();
        c.change(Timer::TimerEvents(), added);
        Frame(1.0f);
        Frame(1.0f);
        EXPECT_EQ(addedFires, c.addedFires) << c.what;
        EXPECT_EQ(Timer::GetIsExistTimer("direct"), c.addedExists) << c.what;
        EXPECT_EQ(Timer::Count(), c.count) << c.what;
        EXPECT_EQ(Timer::TimerEvents().size(), c.count) << c.what;
    }

    // A record put in directly can be destroyed like the others, without a warning.
    engine::Engine::Reset();
    int n = 0;
    auto direct = fresh(&n);
    Timer::TimerEvents().push_back(direct);
    Debug::Capture cap;
    // The second argument runs the callback as the record is destroyed, so n becomes 1 without a
    // frame.
    Timer::DestroyTimer(direct, true);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(cap.Count(LogType::Warning), 0u);
    EXPECT_TRUE(Timer::TimerEvents().empty());
}

// Destroyed records may wait in the list for a later compaction; until then nothing may see
// them: not a lookup, a count, a pass, a second destroy, nor a reader of the list.
TEST_F(TimerTest, DestroyedRecordsAreGoneAtOnceWhereverTheyAreLookedFor) {
    struct Case {
        const char* what;
        int total, destroyed;
    } cases[] = {
        {"one of many", 10, 1},
        {"just under half", 10, 5},
        {"most of them", 10, 8},
        {"all but one", 1000, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        engine::Time::SetMaximumDeltaTime(2.0f);  // the reset restores the stall cap
        std::vector<int> fires(static_cast<size_t>(c.total));
        std::vector<Timer::Record> records;
        for (int i = 0; i < c.total; ++i)
            records.push_back(Timer::CallBackOfIntervalTimer(1.0f, false, "t" + std::to_string(i),
                                                             [&fires, i] { ++fires[static_cast<size_t>(i)]; }));
        // 7 shares no factor with 10 or 1000, so i * 7 % total never repeats an index within a
        // case and spreads the gaps: 5 of 10 gives 0, 7, 4, 1, 8. Index 0 goes in every case,
        // which the second destroy below relies on.
        for (int i = 0; i < c.destroyed; ++i) Timer::DestroyTimer(records[static_cast<size_t>(i * 7 % c.total)]);
        std::vector<bool> gone(static_cast<size_t>(c.total));
        for (int i = 0; i < c.destroyed; ++i) gone[static_cast<size_t>(i * 7 % c.total)] = true;
        const size_t live = static_cast<size_t>(std::count(gone.begin(), gone.end(), false));
        EXPECT_EQ(Timer::Count(), live);
        for (int i = 0; i < c.total; ++i) {
            const auto idx = static_cast<size_t>(i);
            EXPECT_EQ(Timer::GetIsExistTimer("t" + std::to_string(i)), !gone[idx]) << i;
            EXPECT_EQ(records[idx]->live(), !gone[idx]) << i;
        }
        // Opened after the first round of destroys, so the count of 1 is about the repeated
        // destroy alone.
        Debug::Capture cap;
        Timer::DestroyTimer(records[0]);  // the first one always went
        EXPECT_EQ(cap.Count(LogType::Warning), 1u);
        Frame(1.0f);
        for (int i = 0; i < c.total; ++i) EXPECT_EQ(fires[static_cast<size_t>(i)], gone[static_cast<size_t>(i)] ? 0 : 1) << i;
        EXPECT_EQ(Timer::TimerEvents().size(), live);
        for (auto& r : Timer::TimerEvents()) EXPECT_TRUE(r->live());
    }
}

TEST_F(TimerTest, ACallbackReplacingTheListDuringThePassIsSafe) {
    int fires = 0;
    Timer::CallBackOfIntervalTimer(0.0f, [&] {
        ++fires;
        // This drops the list's hold on the record whose callback is running, so the pass needs a
        // hold of its own, or the captures would be gone before the next statement.
        Timer::TimerEvents() = {};  // the record that is firing leaves the list
        Timer::DelayCallBack(0.0f, [&] { fires += 10; });
    });
    Timer::CallBackOfIntervalTimer(0.0f, [&] { fires += 100; });
    // The second record was in the replaced list and must not add its 100; the delayed one waits
    // for the next frame, so fires is 1 now and 1 + 10 = 11 later.
    Frame(0.1f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(Timer::Count(), 1u);
    Frame(0.1f);
    EXPECT_EQ(fires, 11);
    EXPECT_EQ(Timer::Count(), 0u);
}

TEST_F(TimerTest, CallbackErrorsAreLoggedAndThePassGoesOn) {
    int after = 0;
    Timer::DelayCallBack(0.0f, [] { throw std::runtime_error("timer boom"); });
    Timer::DelayCallBack(0.0f, [&] { ++after; });
    Debug::Capture cap;
    // Both one-shot timers are due in the same pass. The exception may neither stop the second nor
    // keep the first in the list, hence a count of 0.
    Frame(0.1f);
    EXPECT_TRUE(cap.Contains(LogType::Error, "timer boom"));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Timer::Count(), 0u);
}

TEST_F(TimerTest, DestroyAllRunsCallbacksInOrderThenEmpties) {
    std::string order;
    Timer::DelayCallBack(5.0f, [&] { order += "a"; });
    Timer::DelayCallBack(5.0f, [&] { order += "b"; });
    Timer::DestroyAllTimer(true);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(Timer::Count(), 0u);
}

TEST_F(TimerTest, WaitTimeRunsLaterAndCancelClearsTheHandle) {
    int fired = 0;
    WaitTimeManager::WaitTime(0.0f, [&] { ++fired; });
    // Even a wait of 0 does not run inside the call; the callback comes with the next Tick.
    EXPECT_EQ(fired, 0);
    EXPECT_NE(engine::GameObject::Find("#WaitTimeManager#"), nullptr);
    engine::Engine::Tick(0.01f);
    EXPECT_EQ(fired, 1);

    engine::Coroutine c = WaitTimeManager::WaitTime(1.0f, [&] { fired += 10; });
    // Takes the handle by reference and empties it, so c tests false afterwards. An empty handle
    // is accepted too.
    WaitTimeManager::CancelWait(c);
    EXPECT_FALSE(c);
    engine::Coroutine empty;
    WaitTimeManager::CancelWait(empty);
    engine::Engine::Advance(2.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, WaitTimeAfterClearBuildsANewHost) {
    WaitTimeManager::Init();
    WaitTimeManager::Clear();
    EXPECT_FALSE(WaitTimeManager::isInit());
    int fired = 0;
    // No Init is needed first: the wait itself rebuilds the cleared host.
    WaitTimeManager::WaitTime(0.5f, [&] { ++fired; });
    engine::Engine::Advance(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(WaitTimeManager::isInit());
}

}  // namespace
