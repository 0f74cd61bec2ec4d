// The phone's life cycle through the native host: a background longer than the heartbeat's
// limit, then the return, must not cost the connection by itself.
#include <gtest/gtest.h>

#include <thread>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/ScriptedHost.h"
#include "platform/testing/EngineTest.h"
#include "services/net/HeartBeat.h"
#include "services/net/SocketConnect.h"

namespace services {
namespace {

class NativeLifeCycleTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        capture_ = std::make_unique<engine::Debug::Capture>();
        engine::NativeLayer::SetHost(std::make_unique<engine::ScriptedHost>());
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
    static void Answer() {
        std::thread([] { framework::Notification::Trigger(NetEventType::MSG_HEART_BEAT); }).join();
    }

    std::unique_ptr<engine::Debug::Capture> capture_;
    SocketConnect* socket_ = nullptr;
    HeartBeat* beat_ = nullptr;
};

TEST_F(NativeLifeCycleTest, ABackgroundLongerThanTheHeartbeatsLimitDoesNotReconnectOnReturn) {
    const double limit = beat_->delay * (beat_->num + 1);
    for (bool serverAnswers : {true, false}) {
        SCOPED_TRACE(serverAnswers ? "the server answers after the return" : "the server stays silent");
        capture_->Clear();
        beat_->startHeartBeat();
        engine::Engine::Advance(1.0);
        const size_t sentBefore = socket_->PendingSendCount();
        engine::NativeLayer::EnterBackground();
        // A phone runs no frames in the background; the first frame back spans all of it.
        engine::Engine::Tick(static_cast<float>(limit * 3));
        engine::NativeLayer::EnterForeground();
        EXPECT_EQ(socket_->PendingSendCount(), sentBefore + 1);  // a heartbeat at once on return
        EXPECT_EQ(Reconnects(), 0u);
        if (serverAnswers) Answer();
        for (int i = 0; i < 2 * 60; ++i) {  // two seconds back in the foreground
            engine::Engine::Tick(1.0f / 60.0f);
            if (serverAnswers && i % 30 == 0) Answer();
        }
        EXPECT_EQ(Reconnects(), 0u);
        // Silence after the return still ends in a reconnect, one pass later than usual.
        if (!serverAnswers) {
            engine::Engine::Advance(limit);
            EXPECT_GE(Reconnects(), 1u);
        }
        beat_->StopHeartBeat();
    }
}

}  // namespace
}  // namespace services
