/*
 * Checks the JSON message that JsonRequestData builds, from completing the params to queueing the
 * text on the socket. The ids come from the AccountData singleton and the client id from Configs,
 * so the fixture fills both before a request is built and clears them afterwards. The expected
 * texts are compared as dumps of ordered JSON, which makes the key order part of the result. The
 * last test follows a purchase through the window hook and the SDK hook.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/hooks/UIManagerHook.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"
#include "services/account/AccountData.h"
#include "services/config/Configs.h"
#include "services/hooks/CommonSDKHook.h"
#include "services/net/JsonRequestData.h"
#include "services/net/SocketConnect.h"

namespace {

using nlohmann::ordered_json;
using services::JsonRequestData;

// This is 2^53 + 1; a trip through a double would give 9007199254740992 and fail the comparisons.
constexpr int64_t kUserId = 9007199254740993;  // not representable as a double

class JsonRequestDataTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        services::Configs::Reset();
        services::Configs::SetStrClientId("android_test_client");
        auto account = services::AccountData::Instance();
        account->_userId = kUserId;
        account->gameId = 9999;
    }
    void TearDown() override {
        // The account is a singleton, so without this the ids would carry over into the next test.
        services::AccountData::DestorySingle();
        services::Configs::Reset();
        services::CommonSDKHook::Reset();
        framework::UIManagerHook::Reset();
        framework::MJDebug::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(JsonRequestDataTest, ParamsAreCompletedInOrder) {
    const std::string ids = "\"userId\":9007199254740993";
    struct Case {
        const char* params;
        std::string expected;
    };
    // Null params count as an empty object. Keys the caller gave keep their places, and missing
    // ones are added behind them as userId, gameId, clientId.
    const Case cases[] = {
        {"null", "{" + ids + ",\"gameId\":9999,\"clientId\":\"android_test_client\"}"},
        {"{}", "{" + ids + ",\"gameId\":9999,\"clientId\":\"android_test_client\"}"},
        {"{\"a\":1,\"b\":[2]}", "{\"a\":1,\"b\":[2]," + ids + ",\"gameId\":9999,\"clientId\":\"android_test_client\"}"},
        // The caller's gameId is kept; userId and clientId are replaced where they stand.
        {"{\"clientId\":\"mine\",\"gameId\":7,\"userId\":1,\"z\":0}",
         "{\"clientId\":\"android_test_client\",\"gameId\":7," + ids + ",\"z\":0}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        JsonRequestData request("game", ordered_json::parse(c.params));
        EXPECT_EQ(request.reqJsonData["params"].dump(), c.expected);
    }
}

TEST_F(JsonRequestDataTest, Envelope) {
    JsonRequestData heartBeat("heart_beat");
    EXPECT_EQ(heartBeat.GetReqCMDStr(),
              "{\"cmd\":\"heart_beat\",\"vid\":\"2.7\",\"params\":{\"userId\":9007199254740993,\"gameId\":9999,"
              "\"clientId\":\"android_test_client\"}}");
    // With no params given, the three completed fields are all there is.
    EXPECT_EQ(heartBeat.reqJsonData["params"].size(), 3u);
    EXPECT_THROW(JsonRequestData("x", ordered_json::array()), std::invalid_argument);
}

// The ids are copied into the request when it is built: changing the account afterwards leaves the
// first request as it was, and a new one gets 5.
TEST_F(JsonRequestDataTest, IdsAreReadWhenBuilt) {
    JsonRequestData before("a");
    services::AccountData::Instance()->_userId = 5;
    EXPECT_EQ(before.reqJsonData["params"]["userId"], kUserId);
    EXPECT_EQ(JsonRequestData("a").reqJsonData["params"]["userId"], 5);
}

TEST_F(JsonRequestDataTest, SendMsgStrQueuesOnTheSocket) {
    engine::Debug::Capture capture;
    auto* socket = services::SocketConnect::Instance();
    auto request = JsonRequestData::SendMsgStr("game", "{\"action\":\"CMM_enter_match\"}");
    EXPECT_TRUE(capture.Contains("打包协议: ===== [game]"));
    EXPECT_EQ(request->reqJsonData["params"]["action"], "CMM_enter_match");
    EXPECT_EQ(socket->PendingSendCount(), 1u);

    // An empty string means no params and is still sent, unlike the malformed texts below.
    EXPECT_EQ(JsonRequestData::SendMsgStr("game", "")->reqJsonData["params"].size(), 3u);
    EXPECT_EQ(socket->PendingSendCount(), 2u);
    // The brackets balance, so this is well-formed JSON whose one problem is its nesting of 30000
    // arrays.
    const std::string deep = "{\"a\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
    for (const std::string& bad : {std::string("{\"a\":"), std::string("[1,2]"), std::string("42"), deep}) {
        // The trace is cut to 20 characters because the deep text is 60006 characters long.
        SCOPED_TRACE(bad.substr(0, 20));
        EXPECT_THROW(JsonRequestData::SendMsgStr("game", bad), std::invalid_argument);
    }
    // Still two: a refused text must throw before anything is queued.
    EXPECT_EQ(socket->PendingSendCount(), 2u);
}

TEST_F(JsonRequestDataTest, BuyOpensTheWaitWindowAndCallsTheSdk) {
    std::string opened;
    engine::Value param;
    int camera = 0;
    // Both hooks write to locals of this test by reference, so they must not run once it has
    // returned; TearDown removes them.
    framework::UIManagerHook::Install([&](const std::string& name, const engine::Value& p, int key) {
        opened = name;
        param = p;
        camera = key;
    });
    std::vector<std::string> bought;
    services::CommonSDKHook::Install([&](const std::string& a, const std::string& b, const std::string& c,
                                         const std::string& d, const std::string& e) { bought = {a, b, c, d, e}; });
    engine::Debug::Capture capture;
    JsonRequestData::Buy("6", "1", "gold_60", "60 gold", "order=7");
    EXPECT_TRUE(capture.Contains("JsonRequestData  appInfo =  order=7"));
    EXPECT_EQ(opened, "NetLoadingPay");
    EXPECT_EQ(param, engine::Value(1));
    EXPECT_EQ(camera, 1);
    EXPECT_EQ(bought, (std::vector<std::string>{"6", "1", "gold_60", "60 gold", "order=7"}));
}

}  // namespace
