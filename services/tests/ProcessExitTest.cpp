// Leaving the process while the engine is alive: whatever is still standing (objects listening
// on the bus, single instances holding a Lua state, a socket) must not be torn down by static
// destructors in an order where one calls into another already gone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/core/Singleton.h"
#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"
#include "services/net/HeartBeat.h"
#include "services/net/SocketConnect.h"

namespace {

using framework::Notification;

// A plain single instance with a Lua state that listens on the bus and drops its listeners
// when it dies.
class Listener : public framework::Singleton<Listener> {
public:
    Listener() { Notification::Listen("EXIT_TEST_EVENT", framework::Callback::Anonymous([](const engine::Args&) {}), this); }
    ~Listener() override { Notification::RemoveAll(this); }
    engine::LuaState lua;
};

class ProcessExitTest : public engine::testing::EngineTest {};

// Everything is built inside the child, so the bus and the other states are made after the
// engine's world, as in the client.
void BuildAndLeave(int code) {
    engine::Engine::Reset();
    services::HeartBeat::Instance()->Init();
    services::SocketConnect::Instance();
    Listener::Instance();
    Listener::Instance()->lua.DoString("x = { 1, 2, 3 }");
    Notification::Trigger("EXIT_TEST_EVENT");
    std::exit(code);
}

TEST_F(ProcessExitTest, ExitWithTheEngineAliveIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BuildAndLeave(7), ::testing::ExitedWithCode(7), "");
}

TEST_F(ProcessExitTest, ReturnFromAResetEngineIsCleanToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            services::HeartBeat::Instance()->Init();
            Listener::Instance();
            engine::Engine::Reset();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
