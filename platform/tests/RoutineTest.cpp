/*
 * Checks when coroutines resume, how they end, and what stops them. The routines near each test
 * write to a log or counter they hold by reference, so a test starts them on a Host component,
 * advances the engine by hand with Tick or Frames, and compares the result after each step.
 * StartCoroutine runs the body up to its first wait, and ticks do the rest. RunningRoutineCount
 * then shows whether finished or stopped routines have really left the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

class Host : public MonoBehaviour {
    ENGINE_COMPONENT(Host, "Host")
};

class RoutineTest : public engine::testing::EngineTest {
protected:
    Host* host() {
        // Created on first use, so a test that resets the engine must also set host_ to null.
        // Otherwise this would go on returning the pointer from before the reset.
        if (!host_) host_ = GameObject::Create("host")->AddComponent<Host>();
        return host_;
    }
    Host* host_ = nullptr;
};

// The coroutine frame stores the reference and not a copy, so the vector must outlive the last
// resume.
Routine Steps(std::vector<int>& log) {
    log.push_back(1);
    co_await NextFrame{};
    log.push_back(2);
    co_await NextFrame{};
    log.push_back(3);
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOneStepPerFrame) {
    std::vector<int> log;
    host()->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<int>{1}));
    Engine::Tick(0.01f);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    Engine::Tick(0.01f);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);
}

// The wait length and kind are copied into the coroutine frame, while fired refers to the caller's
// counter, which has to stay alive and in place until the timer is done.
Routine AfterSeconds(float s, bool realtime, int& fired) {
    if (realtime)
        co_await WaitForSecondsRealtime{s};
    else
        co_await WaitForSeconds{s};
    ++fired;
}

TEST_F(RoutineTest, ScaledAndRealtimeWaits) {
    struct Case {
        float seconds;
        bool realtime;
        float timeScale;
        int framesOfTenth;  // frames of 0.1 s until it fires
    };
    // At scale 0.5 a 0.1 s frame adds 0.05 s of game time, so a 1 s scaled wait takes 20 frames,
    // while the realtime wait ignores the scale and takes 10. A wait of 0 s still costs one frame.
    for (const Case c : {Case{1.0f, false, 1.0f, 10}, Case{1.0f, false, 0.5f, 20}, Case{1.0f, true, 0.5f, 10},
                         Case{0.0f, false, 1.0f, 1}}) {
        Engine::Reset();
        host_ = nullptr;
        Time::SetTimeScale(c.timeScale);
        int fired = 0;
        host()->StartCoroutine(AfterSeconds(c.seconds, c.realtime, fired));
        EXPECT_EQ(fired, 0) << "never inside the start call";
        // Stops one frame short of the expected one, so the checks around the last Tick catch a
        // timer that is early as well as one that is late. For the zero wait this loop runs no
        // frame.
        for (int i = 1; i < c.framesOfTenth; ++i) Engine::Tick(0.1f);
        EXPECT_EQ(fired, 0) << c.seconds << " " << c.timeScale;
        Engine::Tick(0.1f);
        EXPECT_EQ(fired, 1) << c.seconds << " " << c.timeScale;
    }
}

TEST_F(RoutineTest, AfterAStallGameTimersWaitAndRealTimeOnesFire) {
    int game = 0, real = 0;
    host()->StartCoroutine(AfterSeconds(1.0f, false, game));
    host()->StartCoroutine(AfterSeconds(1.0f, true, real));
    Engine::Tick(5.0f);  // game time moves by the cap, 1/3 s
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    // Game time is now 1/3 + 2 * 0.25 = 0.83 s, still short of 1 s. The next quarter second brings
    // it to 1.08 s and the timer fires.
    Frames(2, 0.25f);
    EXPECT_EQ(game, 0);
    Engine::Tick(0.25f);
    EXPECT_EQ(game, 1);
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await NextFrame{};
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    // The child starts inside this expression and runs to its own first wait, which is why "child
    // start" is logged before StartCoroutine returns.
    co_await Child(log);
    log.push_back("parent end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToTheEnd) {
    std::vector<std::string> log;
    host()->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // One tick is enough for both: when the child ends, the parent goes on in the same frame
    // without a wait of its own.
    Engine::Tick(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

Routine Throws() {
    // Waiting first makes the exception arise inside a later Tick and not inside the call that
    // starts the routine.
    co_await NextFrame{};
    throw std::runtime_error("bad step");
}

Routine CatchesChild(bool& caught) {
    try {
        // The child's exception is rethrown out of this co_await, so an ordinary try block in the
        // parent can handle it.
        co_await Throws();
    } catch (const std::runtime_error&) {
        caught = true;
    }
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineOrReachTheParent) {
    Debug::Capture cap;
    host()->StartCoroutine(Throws());
    bool caught = false;
    host()->StartCoroutine(CatchesChild(caught));
    Engine::Tick(0.01f);
    EXPECT_TRUE(cap.Contains(LogType::Error, "bad step"));
    // Two routines throw but only one error is logged: the one started directly has no parent to
    // catch it, while the other's exception is consumed by CatchesChild.
    EXPECT_EQ(cap.Count(LogType::Error), 1u);
    EXPECT_TRUE(caught);
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);
}

// Has no end of its own, so the counter shows how many frames it was resumed in before something
// stopped it.
Routine Forever(int& ticks) {
    for (;;) {
        co_await NextFrame{};
        ++ticks;
    }
}

TEST_F(RoutineTest, StoppedWithTheirBehaviourOrObject) {
    int a = 0, b = 0, c = 0;
    Coroutine ha = host()->StartCoroutine(Forever(a));
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartCoroutine(Forever(b));
    auto* third = GameObject::Create("third")->AddComponent<Host>();
    third->StartCoroutine(Forever(c));
    Engine::Tick(0.01f);
    EXPECT_EQ(a + b + c, 3);
    host()->StopCoroutine(ha);
    // Destroy need not take effect at once, so this routine may get one more step. That is why b
    // is checked as at most 2, while a and c must stay at exactly 1.
    Destroy(other->gameObject());
    third->gameObject()->SetActive(false);
    Engine::Tick(0.01f);
    Engine::Tick(0.01f);
    EXPECT_EQ(a, 1);
    EXPECT_LE(b, 2);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectFails) {
    host()->gameObject()->SetActive(false);
    Debug::Capture cap;
    int t = 0;
    // The returned handle tests false when the start is refused, and the reason goes to the error
    // log.
    EXPECT_FALSE(host()->StartCoroutine(Forever(t)));
    EXPECT_TRUE(cap.Contains(LogType::Error, "inactive"));
}

// Takes a pointer to the handle because the handle is assigned only after StartCoroutine returns.
// The first wait puts the read of *self after that assignment.
Routine SelfStop(Host* h, Coroutine* self, int& after) {
    co_await NextFrame{};
    // Stopping itself does not cut the body off here. It runs on to the next co_await and is not
    // resumed from there, so after stays 0.
    h->StopCoroutine(*self);
    co_await NextFrame{};
    ++after;
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    Coroutine handle;
    int after = 0;
    handle = host()->StartCoroutine(SelfStop(host(), &handle, after));
    Frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);
}

Routine UntilFlag(bool& flag, int& done) {
    co_await WaitUntil{[&] { return flag; }};
    ++done;
    co_await WaitForEndOfFrame{};
    ++done;
}

TEST_F(RoutineTest, ConditionAndEndOfFrameWaits) {
    bool flag = false;
    int done = 0;
    host()->StartCoroutine(UntilFlag(flag, done));
    Frames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    // The condition is seen as true during this tick, and the end-of-frame wait that follows is
    // served later in the same tick, taking done from 0 straight to 2.
    Engine::Tick(0.01f);
    EXPECT_EQ(done, 2);  // the end-of-frame wait completes in the same frame
}

}  // namespace

namespace {

Routine EndOfFrameThenNext(std::vector<std::string>& log) {
    co_await WaitForEndOfFrame{};
    log.push_back("a end-of-frame");
    co_await NextFrame{};
    log.push_back("a next");
}

Routine TwoFrames(std::vector<std::string>& log) {
    co_await NextFrame{};
    log.push_back("b next");
    co_await NextFrame{};
    log.push_back("b next again");
}

// The tag is taken by value so that it lives in the coroutine frame. A reference to the temporary
// string made from the literal would dangle by the time the routine resumes.
Routine Tagged(std::vector<std::string>& log, std::string tag, int kind) {
    switch (kind) {
        case 0: co_await NextFrame{}; break;
        case 1: co_await WaitForSeconds{0.0f}; break;
        case 2: co_await WaitForSecondsRealtime{0.0f}; break;
        default: co_await WaitUntil{[] { return true; }}; break;
    }
    log.push_back(tag);
}

TEST_F(RoutineTest, ResumedInStartOrderWhateverTheyWaitFor) {
    std::vector<std::string> log;
    // Started in the order d c b a with four kinds of wait that all come due in the next frame.
    host()->StartCoroutine(Tagged(log, "d", 3));
    host()->StartCoroutine(Tagged(log, "c", 2));
    host()->StartCoroutine(Tagged(log, "b", 1));
    host()->StartCoroutine(Tagged(log, "a", 0));
    Engine::Tick(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"d", "c", "b", "a"}));

    // The first routine comes back to a frame wait later in frame 1 than the second: frame 2 still
    // resumes the first one first.
    log.clear();
    host()->StartCoroutine(EndOfFrameThenNext(log));
    host()->StartCoroutine(TwoFrames(log));
    Engine::Tick(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"b next", "a end-of-frame"}));
    Engine::Tick(0.01f);
    // In frame 1 "b" queued its second frame wait before "a" reached its own, yet "a next" comes
    // first, because the order follows the start of the routines and not the start of their waits.
    EXPECT_EQ(log, (std::vector<std::string>{"b next", "a end-of-frame", "a next", "b next again"}));
}

TEST_F(RoutineTest, AStaleHandleStopsNothing) {
    int a = 0, b = 0;
    Coroutine first = host()->StartCoroutine(Forever(a));
    host()->StopCoroutine(first);
    Coroutine second = host()->StartCoroutine(Forever(b));  // may take the freed place
    EXPECT_NE(first, second);
    // The handle refers to a routine already stopped. It must not match the second one even if
    // that reuses its place, hence the count of 1 at the end.
    host()->StopCoroutine(first);
    Engine::Tick(0.01f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Engine::RunningRoutineCount(), 1u);
}

Routine StopsOther(Host* h, Coroutine* other, int& ran) {
    co_await NextFrame{};
    ++ran;
    h->StopCoroutine(*other);
}

TEST_F(RoutineTest, StoppedByAnEarlierRoutineOfTheSamePassDoesNotRun) {
    int ran = 0, victim = 0;
    Coroutine victimHandle;
    // The victim's handle is still empty here. It is filled in by the next statement, before the
    // tick in which StopsOther reads it.
    host()->StartCoroutine(StopsOther(host(), &victimHandle, ran));
    victimHandle = host()->StartCoroutine(Forever(victim));
    Engine::Tick(0.01f);
    EXPECT_EQ(ran, 1);
    // The victim was due in this same tick but comes after the routine that stops it, so it must
    // be skipped even though its wait was over.
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);
}

Routine DestroysItsOwner(Host* h, int& before, int& after) {
    co_await NextFrame{};
    // The Host goes with its object, so h must not be used below this line. The counters are still
    // valid because they belong to the test.
    DestroyImmediate(h->gameObject());
    ++before;  // the frame stays alive until the routine returns control
    co_await NextFrame{};
    ++after;
}

TEST_F(RoutineTest, DestroyingItsOwnObjectEndsTheRoutineAtItsNextWait) {
    int before = 0, after = 0, other = 0;
    // A Ref tests false once its target is destroyed, which a raw pointer could not show. After
    // the ticks host_ still holds the old address, so host() is not called again.
    Ref<Host> h = host();
    host()->StartCoroutine(DestroysItsOwner(host(), before, after));
    auto* bystander = GameObject::Create("bystander")->AddComponent<Host>();
    bystander->StartCoroutine(Forever(other));
    Frames(3);
    EXPECT_FALSE(h);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(Engine::RunningRoutineCount(), 1u);
}

TEST_F(RoutineTest, ManyStoppedTimersLeaveTheLiveOnesOnTime) {
    // Enough stopped timers to make the queue drop its stale entries, with live ones among them.
    std::vector<Coroutine> handles;
    // Sized once up front, since each routine keeps a reference to its element and a reallocation
    // would leave those references dangling.
    std::vector<int> fired(300, 0);
    // Due times run from 1.00 s to 3.99 s in steps of 0.01 s. Keeping every tenth leaves 30 live
    // timers, the last of them due at 3.90 s.
    for (int i = 0; i < 300; ++i) handles.push_back(host()->StartCoroutine(AfterSeconds(1.0f + 0.01f * i, false, fired[i])));
    for (int i = 0; i < 300; ++i)
        if (i % 10 != 0) host()->StopCoroutine(handles[i]);
    EXPECT_EQ(Engine::RunningRoutineCount(), 30u);
    Engine::Tick(1.0f / 8);
    // Total game time becomes 0.125 + 40 * 0.1 = 4.125 s, past even the latest stopped timer, so
    // one that wrongly survived would show up as fired.
    for (int f = 0; f < 40; ++f) Engine::Tick(0.1f);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(fired[i], i % 10 == 0 ? 1 : 0) << i;
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppingAllOfOneBehaviourLeavesTheOthers) {
    struct Case {
        int mine, theirs;
    };
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{50, 50}}) {
        Engine::Reset();
        host_ = nullptr;
        auto* other = GameObject::Create("other")->AddComponent<Host>();
        std::vector<int> mine(c.mine, 0), theirs(c.theirs, 0);
        // Interleaved, so each behaviour's routines are scattered through the table.
        for (int i = 0; i < std::max(c.mine, c.theirs); ++i) {
            // For the case 3 and 2 the start order is mine, theirs, mine, theirs, mine. The
            // counters are sized beforehand because the routines refer to their elements.
            if (i < c.mine) host()->StartCoroutine(Forever(mine[i]));
            if (i < c.theirs) other->StartCoroutine(Forever(theirs[i]));
        }
        host()->StopAllCoroutines();
        Engine::Tick(0.01f);
        for (int v : mine) EXPECT_EQ(v, 0);
        for (int v : theirs) EXPECT_EQ(v, 1);
        EXPECT_EQ(Engine::RunningRoutineCount(), static_cast<size_t>(c.theirs));
        int later = 0;
        host()->StartCoroutine(Forever(later));  // the behaviour can start again
        Engine::Tick(0.01f);
        EXPECT_EQ(later, 1);
    }
}

}  // namespace
