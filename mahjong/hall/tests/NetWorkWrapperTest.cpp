/*
 * Drives the message router from outside: raw JSON texts go in through the "RawMsg" notification,
 * and recording listeners and a fake host show where each one went. The fixture gives every test
 * the router singleton and one shared list, so the order of entries in that list is the order in
 * which handlers ran. The cases cover routing keys, handler order, failures in handlers and
 * scripts, malformed input, socket events, and registration changes made while a message is being
 * delivered.
 */
#include <gtest/gtest.h>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "mahjong/hall/protocol/NetWorkWrapper.h"
#include "mahjong/hall/tests/FakeHallHost.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace mahjong {
namespace {

struct Listener {
    std::vector<std::string>* seen;
    std::string name;
    void OnBody(const MJMsgBody& b) { seen->push_back(name + ":" + b.action); }
    // value() throws when "cmd" is present but not a string, so this handler suits only messages
    // with a text command.
    void OnTree(const nlohmann::json& j) { seen->push_back(name + ":tree:" + j.value("cmd", "")); }
    void Throw(const MJMsgBody&) { throw std::runtime_error("handler failed"); }
};

class NetWorkWrapperTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The flag is static and outlives the fixture, so TearDown switches it off again.
        framework::MJDebug::IsOutputConsole = true;
        host.Install();
        router = NetWorkWrapper::Instance();
    }
    void TearDown() override {
        framework::MJDebug::IsOutputConsole = false;
        EngineTest::TearDown();
    }
    // Delivery has to be synchronous: the tests read the results right after this returns.
    void Raw(const std::string& text) { framework::Notification::Trigger("RawMsg", {engine::Value(text)}); }

    testing::FakeHallHost host;
    NetWorkWrapper* router = nullptr;
    std::vector<std::string> seen;
    Listener a{&seen, "a"}, b{&seen, "b"};
};

// The key is the command, joined to the action by an underscore when there is one: "game" with
// "pmt_loc" looks up "game_pmt_loc". The last case yields "game_other", which has no handler, and
// must not fall back to the one for "game".
TEST_F(NetWorkWrapperTest, RoutesByCommandOrCommandAndAction) {
    router->RegisterMsg("game_pmt_loc", &a, &Listener::OnBody);
    router->RegisterMsg("game", &b, &Listener::OnBody);
    router->RegisterMsg("user_info", &b, &Listener::OnBody);
    struct Case {
        const char* text;
        std::vector<std::string> expect;
    } cases[] = {
        {R"({"cmd":"game","result":{"action":"pmt_loc"}})", {"a:pmt_loc"}},
        {R"({"cmd":"game","result":{"code":0}})", {"b:"}},
        {R"({"cmd":"game"})", {"b:"}},
        {R"({"cmd":"user_info","result":{}})", {"b:"}},
        {R"({"cmd":"game","result":{"action":"other"}})", {}},
    };
    for (const auto& c : cases) {
        seen.clear();
        Raw(c.text);
        EXPECT_EQ(seen, c.expect) << c.text;
    }
    EXPECT_EQ(host.Count(std::string("lua:ReceiveDate ") + cases[4].text), 1u) << "the scripts see every message";
}

TEST_F(NetWorkWrapperTest, KeysUseTheStringFormOfNumbers) {
    std::string action;
    EXPECT_EQ(NetWorkWrapper::RoutingKey(nlohmann::json::parse(R"({"cmd":7,"result":{"action":12}})"), &action), "7_12");
    EXPECT_EQ(action, "12");
}

TEST_F(NetWorkWrapperTest, TypedHandlersRunBeforeTreeHandlersAndDuplicatesRunOnce) {
    router->RegisterMsg("user_info", &a, &Listener::OnTree);
    router->RegisterMsg("user_info", &a, &Listener::OnBody);
    router->RegisterMsg("user_info", &b, &Listener::OnBody);
    router->RegisterMsg("user_info", &a, &Listener::OnBody);  // moves to the end, never doubles
    Raw(R"({"cmd":"user_info","result":{}})");
    // Registering OnBody of a again puts it behind b, and the tree handler comes last although it
    // was registered first.
    EXPECT_EQ(seen, (std::vector<std::string>{"b:", "a:", "a:tree:user_info"}));
}

TEST_F(NetWorkWrapperTest, AThrowingHandlerSkipsTheRestOfThatMessageOnly) {
    router->RegisterMsg("user_info", &a, &Listener::Throw);
    router->RegisterMsg("user_info", &b, &Listener::OnBody);
    router->RegisterMsg("user_info", &b, &Listener::OnTree);
    engine::Debug::Capture cap;
    Raw(R"({"cmd":"user_info"})");
    // The exception from a stops both the typed and the tree handler of b, and is logged once.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(cap.Count(engine::LogType::Error), 1u);
    router->UnregisterMsg("user_info", &a, &Listener::Throw);
    Raw(R"({"cmd":"user_info"})");
    EXPECT_EQ(seen, (std::vector<std::string>{"b:", "b:tree:user_info"}));
}

TEST_F(NetWorkWrapperTest, MalformedTextsAreLoggedAndDroppedAfterTheScriptsSawThem) {
    router->RegisterMsg("game", &a, &Listener::OnBody);
    // In turn: text that does not parse, a root that is no object, a missing command, a result
    // that is no object, and a null command. The capture is made anew for each text, so the count
    // of one holds per text.
    for (const char* text : {"not json", "[1,2]", R"({"result":{}})", R"({"cmd":"game","result":[1]})", R"({"cmd":null})"}) {
        engine::Debug::Capture cap;
        EXPECT_NO_THROW(Raw(text)) << text;
        EXPECT_EQ(cap.Count(engine::LogType::Error), 1u) << text;
        EXPECT_EQ(host.Count(std::string("lua:ReceiveDate ") + text), 1u) << text;
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(NetWorkWrapperTest, ScriptFailureStillReachesCompiledHandlers) {
    host.scriptsThrow = true;
    router->RegisterMsg("game", &a, &Listener::OnBody);
    EXPECT_NO_THROW(Raw(R"({"cmd":"game"})"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a:"}));
}

TEST_F(NetWorkWrapperTest, ChangesInsideADispatchTakeEffectFromTheNextMessage) {
    struct SelfRemoving {
        NetWorkWrapper* router;
        std::vector<std::string>* seen;
        void On(const MJMsgBody&) {
            seen->push_back("self");
            router->UnregisterMsg("game", this, &SelfRemoving::On);
        }
    } self{router, &seen};
    // self lives on the stack; its handler unregisters it during the first message, so the router
    // holds no pointer to it when the scope ends.
    router->RegisterMsg("game", &self, &SelfRemoving::On);
    router->RegisterMsg("game", &b, &Listener::OnBody);
    Raw(R"({"cmd":"game"})");
    Raw(R"({"cmd":"game"})");
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "b:", "b:"}));
    router->UnregisterMsg("game", &b, &Listener::OnBody);
    // A key stays known after its last handler is gone; only the count drops to zero.
    EXPECT_TRUE(router->HasKey("game"));
    EXPECT_EQ(router->HandlerCount("game"), 0u);
}

TEST_F(NetWorkWrapperTest, SocketEventsReachTheScripts) {
    framework::Notification::Trigger("Connecting");
    framework::Notification::Trigger("SocketClose");
    // The whole call list is compared, so one extra host call would fail the test too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{std::string("lua:CreateTips ") + NetWorkWrapper::kReconnectTip + " 2",
                                                    "lua:SocketClose"}));
}

}  // namespace
}  // namespace mahjong
