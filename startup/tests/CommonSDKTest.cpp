#include "startup/sdk/CommonSDK.h"

#include "apps/devserver/LoginService.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/config/ClientSettings.h"
#include "services/hooks/CommonSDKHook.h"
#include "services/hooks/InAsHelper.h"
#include "services/native/SDKManager.h"

namespace startup {
namespace {

using services::InAsHelper;

class CommonSDKTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The handler captures this, so TearDown has to reset InAsHelper before the fixture goes
        // away. A method without an entry in answers is still logged and gets an empty Value back.
        InAsHelper::Install([this](const std::string& method, const engine::Args& args) -> engine::Value {
            std::vector<std::string> texts;
            for (const auto& a : args) texts.push_back(a.ToString());
            calls.emplace_back(method, texts);
            auto it = answers.find(method);
            return it == answers.end() ? engine::Value() : it->second;
        });
    }
    void TearDown() override {
        InAsHelper::Reset();
        services::CommonSDKHook::Reset();
        services::SDKManager::DestorySingle();
        services::ClientSettings::Reset();
        EngineTest::TearDown();
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    std::map<std::string, engine::Value> answers;
};

// Buy takes the price first and the id third, while the logged call has the id first, then price,
// name and the "1". Three empty texts follow, and the JSON closes the list as the eighth.
TEST_F(CommonSDKTest, AHallPurchaseSendsEightTextsIdFirst) {
    CommonSDK::Instance()->Init();
    services::CommonSDKHook::Buy("6.00", "1", "mj.diamond.60", "60钻石", "{\"k\":1}");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "DDZMJPay");
    EXPECT_EQ(calls[0].second,
              (std::vector<std::string>{"mj.diamond.60", "6.00", "60钻石", "1", "", "", "", "{\"k\":1}"}));
}

// Both ids must be present and the user id not empty. The third case has a client id, so its
// refusal comes from the empty user id alone.
TEST_F(CommonSDKTest, ACardGamePurchaseNeedsTheCardGamesIds) {
    struct Case {
        const char* name;
        std::map<std::string, engine::Value> answers;
        bool ordered;
    } cases[] = {
        {"no card game", {}, false},
        {"no client id", {{"DDZUserID", engine::Value("77")}}, false},
        {"empty user id", {{"DDZUserID", engine::Value("")}, {"GetDDZClientId", engine::Value("c")}}, false},
        {"both", {{"DDZUserID", engine::Value("77")}, {"GetDDZClientId", engine::Value("ddz.c")}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server-address call left over from an earlier case would otherwise count for this one.
        calls.clear();
        answers = c.answers;
        EXPECT_EQ(CommonSDK::DdzBuy("3.00", "1", "ddz.p", "豆", "o-1", "{}"), c.ordered);
        // The order asks the card game for its server address only once it goes ahead.
        const bool askedServer = std::any_of(calls.begin(), calls.end(), [](auto& k) { return k.first == "GetDDZServerAddr"; });
        EXPECT_EQ(askedServer, c.ordered);
    }
}

TEST_F(CommonSDKTest, AFishingPurchaseKeepsPriceFirstAndIdThird) {
    devserver::LoginService orders;
    orders.Start();
    services::ClientSettings::EnsureLoaded();
    // The setting gets the server's URL without its last character.
    services::ClientSettings::Set("urls.fishAccount", orders.url().substr(0, orders.url().size() - 1));
    // The number set here has to arrive as the text "4242" in the form's userId field.
    CommonSDK::fishUserId() = [] { return int64_t{4242}; };
    CommonSDK::FishBuy("12.00", "1", "fish.gold.12", "金币", "fo-9", "{}");
    // The order goes out while frames run, so the test waits for the server to count it before it
    // reads the last request.
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return orders.CountOf("/open/v4/sk/ios/order/v3") > 0; }, 30));
    const auto r = orders.Requests().back();
    auto field = [&](const char* n) {
        for (const auto& [k, v] : r.fields)
            if (k == n) return v;
        // The marker tells a field that was not sent from one sent empty.
        return std::string("<absent>");
    };
    EXPECT_EQ(field("prodId"), "fish.gold.12");
    EXPECT_EQ(field("userId"), "4242");
    EXPECT_EQ(field("prodOrderId"), "fo-9");
    EXPECT_EQ(field("appId"), "10010");
    orders.Stop();
}

TEST_F(CommonSDKTest, FreeSpaceIsWholeMiBOrMinusOne) {
    CommonSDK::freeSpaceQuery() = [] { return std::optional<int64_t>(2048); };
    EXPECT_EQ(CommonSDK::GetFreeDiskSpace(), "2048");
    CommonSDK::freeSpaceQuery() = [] { return std::optional<int64_t>(); };
    EXPECT_EQ(CommonSDK::GetFreeDiskSpace(), "-1");
    // With no query installed the real one for the platform answers. The digits-only check also
    // rejects "-1", so the real query has to succeed here.
    CommonSDK::freeSpaceQuery() = nullptr;
    const std::string desktop = CommonSDK::GetFreeDiskSpace();
    EXPECT_EQ(desktop.find_first_not_of("0123456789"), std::string::npos) << desktop;
}

}  // namespace
}  // namespace startup
