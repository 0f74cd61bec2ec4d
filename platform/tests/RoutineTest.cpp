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
        if (!host_) host_ = GameObject::Create("host")->AddComponent<Host>();
        return host_;
    }
    Host* host_ = nullptr;
};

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
    for (const Case c : {Case{1.0f, false, 1.0f, 10}, Case{1.0f, false, 0.5f, 20}, Case{1.0f, true, 0.5f, 10},
                         Case{0.0f, false, 1.0f, 1}}) {
        Engine::Reset();
        host_ = nullptr;
        Time::SetTimeScale(c.timeScale);
        int fired = 0;
        host()->StartCoroutine(AfterSeconds(c.seconds, c.realtime, fired));
        EXPECT_EQ(fired, 0) << "never inside the start call";
        for (int i = 1; i < c.framesOfTenth; ++i) Engine::Tick(0.1f);
        EXPECT_EQ(fired, 0) << c.seconds << " " << c.timeScale;
        Engine::Tick(0.1f);
        EXPECT_EQ(fired, 1) << c.seconds << " " << c.timeScale;
    }
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await NextFrame{};
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    co_await Child(log);
    log.push_back("parent end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToTheEnd) {
    std::vector<std::string> log;
    host()->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    Engine::Tick(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("bad step");
}

Routine CatchesChild(bool& caught) {
    try {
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
    EXPECT_EQ(cap.Count(LogType::Error), 1u);
    EXPECT_TRUE(caught);
    EXPECT_EQ(Engine::RunningRoutineCount(), 0u);
}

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
    EXPECT_FALSE(host()->StartCoroutine(Forever(t)));
    EXPECT_TRUE(cap.Contains(LogType::Error, "inactive"));
}

Routine SelfStop(Host* h, Coroutine* self, int& after) {
    co_await NextFrame{};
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
    Engine::Tick(0.01f);
    EXPECT_EQ(done, 2);  // the end-of-frame wait completes in the same frame
}

}  // namespace
