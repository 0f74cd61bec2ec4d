#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "framework/events/Notification.h"
#include "framework/hooks/RoutineHostHook.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/testing/EngineTest.h"
#include "services/net/HeartBeat.h"
#include "services/net/SocketConnect.h"

namespace {

using framework::Notification;
using services::HeartBeat;
using services::SocketConnect;

// The socket is never connected here: every heartbeat stays in its send queue, and the
// reconnects show as log lines (with no server given, reConnect itself does nothing).
class HeartBeatTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        capture_ = std::make_unique<engine::Debug::Capture>();
        socket_ = SocketConnect::Instance();
        beat_ = HeartBeat::Instance();
        beat_->Init();
    }
    void TearDown() override {
        capture_.reset();
        framework::MJDebug::Reset();
        EngineTest::TearDown();
    }

    size_t Reconnects() const {
        size_t n = 0;
        for (auto& l : capture_->Lines(engine::LogType::Info))
            if (l.find("HeartBeat重连") != std::string::npos) ++n;
        return n;
    }

    // Runs frames until `until` seconds of game time and lists the times of sends and
    // reconnects, rounded to 0.1 s.
    void RunUntil(double until, std::vector<double>& sends, std::vector<double>& reconnects,
                  const std::function<void()>& eachFrame = nullptr) {
        while (engine::Time::time() < until - 1e-6) {
            size_t s = socket_->PendingSendCount(), r = Reconnects();
            engine::Engine::Tick(1.0f / 60.0f);
            if (eachFrame) eachFrame();
            double t = std::round(engine::Time::time() * 10) / 10;
            for (size_t i = s; i < socket_->PendingSendCount(); ++i) sends.push_back(t);
            for (size_t i = r; i < Reconnects(); ++i) reconnects.push_back(t);
        }
    }

    std::unique_ptr<engine::Debug::Capture> capture_;
    SocketConnect* socket_ = nullptr;
    HeartBeat* beat_ = nullptr;
};

using Times = std::vector<double>;

TEST_F(HeartBeatTest, SilenceReconnectsOnTheFourthPass) {
    beat_->startHeartBeat();
    EXPECT_EQ(socket_->PendingSendCount(), 1u);  // the first pass runs at once
    Times sends{0}, reconnects;
    RunUntil(15.5, sends, reconnects);
    EXPECT_EQ(sends, (Times{0, 3, 6}));
    EXPECT_EQ(reconnects, (Times{9, 12, 15}));
}

TEST_F(HeartBeatTest, AnyFrameResetsTheCount) {
    beat_->startHeartBeat();
    Times sends{0}, reconnects;
    // A frame from the receive thread shortly after every heartbeat.
    size_t seen = 1;
    RunUntil(20.5, sends, reconnects, [&] {
        if (socket_->PendingSendCount() > seen) {
            seen = socket_->PendingSendCount();
            std::thread([] { Notification::Trigger(services::NetEventType::MSG_HEART_BEAT); }).join();
        }
    });
    std::thread([] { Notification::Trigger(services::NetEventType::MSG_HEART_BEAT); }).join();
    EXPECT_EQ(sends, (Times{0, 3, 6, 9, 12, 15, 18}));
    EXPECT_TRUE(reconnects.empty());
    EXPECT_EQ(beat_->timeoutNum(), 0);
}

TEST_F(HeartBeatTest, StartAgainRestartsTheRhythm) {
    beat_->startHeartBeat();
    Times sends{0}, reconnects;
    RunUntil(1.5, sends, reconnects);
    beat_->startHeartBeat();
    sends.push_back(1.5);
    RunUntil(5, sends, reconnects);
    EXPECT_EQ(sends, (Times{0, 1.5, 4.5}));
}

TEST_F(HeartBeatTest, FocusRegainedSendsAndLeavesOnePass) {
    beat_->startHeartBeat();
    Times sends{0}, reconnects;
    RunUntil(1, sends, reconnects);
    beat_->OnApplicationFocus(false);
    EXPECT_EQ(socket_->PendingSendCount(), 1u);
    beat_->OnApplicationFocus(true);
    sends.push_back(1);
    EXPECT_EQ(beat_->timeoutNum(), 2);
    RunUntil(6.5, sends, reconnects);
    EXPECT_EQ(sends, (Times{0, 1, 3}));
    EXPECT_EQ(reconnects, (Times{6}));
}

// The road the host takes: the window's focus reaches the engine, which raises it on behaviours.
TEST_F(HeartBeatTest, TheEnginesFocusReachesTheHeartbeat) {
    beat_->startHeartBeat();
    Times sends{0}, reconnects;
    RunUntil(4, sends, reconnects);
    EXPECT_EQ(beat_->timeoutNum(), 2);
    engine::Engine::Focus(false);
    EXPECT_EQ(socket_->PendingSendCount(), 2u);
    engine::Engine::Focus(true);
    sends.push_back(4);
    EXPECT_EQ(socket_->PendingSendCount(), 3u);
    EXPECT_EQ(beat_->timeoutNum(), 2);
    RunUntil(9.5, sends, reconnects);
    EXPECT_EQ(sends, (Times{0, 3, 4, 6}));
    EXPECT_EQ(reconnects, (Times{9}));
}

TEST_F(HeartBeatTest, StoppedSendsNothingAndKeepsTheCount) {
    beat_->startHeartBeat();
    Times sends{0}, reconnects;
    RunUntil(3.5, sends, reconnects);
    EXPECT_EQ(beat_->timeoutNum(), 2);
    beat_->StopHeartBeat();
    EXPECT_FALSE(beat_->IsRunning());
    EXPECT_EQ(beat_->timeoutNum(), 2);
    beat_->OnApplicationFocus(true);
    RunUntil(10, sends, reconnects);
    EXPECT_EQ(sends, (Times{0, 3}));
    EXPECT_TRUE(reconnects.empty());
}

TEST_F(HeartBeatTest, NewConnectionResetsTheCount) {
    beat_->startHeartBeat();
    Times sends{0}, reconnects;
    RunUntil(6.5, sends, reconnects);
    EXPECT_EQ(beat_->timeoutNum(), 3);
    Notification::Trigger(services::NetEventType::EVENT_TYPE_SOCKET_SUCCESS);
    EXPECT_EQ(beat_->timeoutNum(), 0);
}

TEST_F(HeartBeatTest, DestroyedWhileTheReceiveThreadSignals) {
    // The signals overlap the destruction: the test waits for signals before and after it.
    std::atomic<bool> run{true};
    std::atomic<int> signals{0};
    std::thread receive([&] {
        while (run.load()) {
            Notification::Trigger(services::NetEventType::MSG_HEART_BEAT);
            signals.fetch_add(1);
        }
    });
    auto awaitSignals = [&](int n) {
        while (signals.load() < n) std::this_thread::yield();
    };
    awaitSignals(100);
    engine::DestroyImmediate(beat_->gameObject());
    EXPECT_EQ(Notification::ListenerCount(services::NetEventType::MSG_HEART_BEAT), 0u);
    awaitSignals(signals.load() + 100);
    run.store(false);
    receive.join();
}

// Routines that must outlive windows (a click passed on after its layer closed) run on the
// heartbeat's persistent instance; stopping the rhythm leaves them running.
TEST_F(HeartBeatTest, ItsInstanceHostsLongRoutinesWhileItLives) {
    ASSERT_EQ(framework::RoutineHostHook::Host(), beat_);
    bool done = false;
    auto wait = [](bool* flag) -> engine::Routine {
        co_await engine::WaitForSeconds{0.06f};
        *flag = true;
    };
    beat_->startHeartBeat();
    framework::RoutineHostHook::Host()->StartCoroutine(wait(&done));
    beat_->StopHeartBeat();
    Frames(6);
    EXPECT_TRUE(done);

    HeartBeat::DestorySingle();
    Frames(1);
    EXPECT_EQ(framework::RoutineHostHook::Host(), nullptr);
    HeartBeat* again = HeartBeat::Instance();
    EXPECT_EQ(framework::RoutineHostHook::Host(), again);
}

}  // namespace
