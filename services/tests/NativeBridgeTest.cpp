// The native bridge against the scripted native host: the commands it sends, the native results
// it takes (and the ones it drops), the re-labelled login results, the purchase order road on the
// stand-in account service, and the analytics and location hooks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/devserver/LoginService.h"
#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/native/LocationService.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/ScriptedHost.h"
#include "platform/security/SecureStore.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/account/AccountData.h"
#include "services/account/LoginManager.h"
#include "services/analytics/GPS.h"
#include "services/analytics/GaManager.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "platform/lua/LuaState.h"
#include "services/hooks/FishingEventsHook.h"
#include "services/hooks/InAsHelper.h"
#include "framework/utils/UtilsLuaBindings.h"
#include "services/analytics/AnalyticsLuaBindings.h"
#include "services/native/NativeLuaBindings.h"
#include "services/native/NativeMessages.h"
#include "services/native/NativeToClient.h"
#include "services/native/NativeWrapper.h"
#include "services/native/SDKManager.h"

namespace services {
namespace {

using engine::ScriptedHost;
using framework::Callback;
using framework::Notification;
using Json = nlohmann::ordered_json;

// The packageName here returns as a field of the purchase order further down, so the two must
// change together.
constexpr const char* kSettings = R"({
  "build": {"packageName": "com.example.hall", "clientId": "android_5.71_ddz.mahjong"},
  "sign": {"desKey": "Kd8Qz2Lp", "prefix": "nC4xR7", "suffix": "gH7qO1xI3sJ6cK8qT0"}
})";

// Joins the real bridge to a scripted host: commands going out are read with Sent, native messages
// coming in are sent with Deliver, and what they raise on the bus is gathered by Record.
class NativeBridgeTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Puts the client's log on the console only, where capture_ can pick it up; several tests
        // find out why something was dropped from that text.
        framework::MJDebug::ResetToConsoleOnly();
        capture_ = std::make_unique<engine::Debug::Capture>();
        ClientSettings::LoadFromText(kSettings);
        auto host = std::make_unique<ScriptedHost>();
        // Taken before the move, because the native layer owns the host from then on. The settings
        // are loaded and the host is set before NativeWrapper::Init, so the wrapper starts with
        // both in place.
        host_ = host.get();
        engine::NativeLayer::SetHost(std::move(host));
        NativeWrapper::Init();
    }
    void TearDown() override {
        // The base goes first while capture_ still listens, so lines logged during the engine's
        // shutdown are captured too. The singletons and settings are dropped after that, or the
        // next test would start with this one's account and host data.
        EngineTest::TearDown();
        capture_.reset();
        SDKManager::DestorySingle();
        AccountData::DestorySingle();
        ClientSettings::Reset();
        Configs::Reset();
        engine::SecureStore::Close();
        framework::MJDebug::Reset();
    }

    // The commands the host got, as JSON text, and forgets them.
    std::vector<std::string> Sent() {
        // Reading empties the list, so a call covers what was sent since the last one. Comparing
        // the dumped text also checks the order of the keys, which comparing JSON values might let
        // pass.
        std::vector<std::string> out;
        for (const auto& c : host_->commands()) out.push_back(c.dump());
        host_->ClearCommands();
        return out;
    }
    // The bus events of these names, as "name payload".
    std::vector<std::string>& Record(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            // Each listener keeps its own copy of the name, as the callback gets only the payload.
            // An event without payload is recorded with a space at its end.
            std::string name = n;
            Notification::Listen(n, Callback::Anonymous([this, name](const engine::Args& a) {
                                     events_.push_back(name + " " + (a.empty() ? "" : a[0].ToString()));
                                 }),
                                 this);
        }
        // A reference to the fixture's list, so a test that holds it sees later events and can
        // clear them between steps.
        return events_;
    }
    static void Deliver(const std::string& message) {
        // The message is handled on later frames and not inside this call, hence the two frames
        // before a test looks at the result.
        engine::NativeLayer::SendToClient(message);
        Frames(2);
    }

    ScriptedHost* host_ = nullptr;
    std::vector<std::string> events_;
    std::unique_ptr<engine::Debug::Capture> capture_;
};

// The first field of that name wins. The marker for a missing field keeps it apart from one sent
// empty.
std::string FieldOf(const devserver::LoginService::Request& r, const std::string& name) {
    for (const auto& [k, v] : r.fields)
        if (k == name) return v;
    return "<absent>";
}

// Builds the text of the analytics command that goes out with a login step. All nine keys are
// present, with null for those not set, and versionCode comes last. The info is dumped to text and
// then placed in the outer object, so its quotes are escaped once more. Json is the ordered type,
// so keys stay in the order written here.
std::string Ga(const char* action) {
    Json info = Json::object();
    for (const char* k : {"button", "scene", "action", "stats", "trunk", "branch", "leaf", "round", "remark"})
        info[k] = std::string(k) == "action" ? Json(action) : Json(nullptr);
    info["versionCode"] = "5.7100";
    return Json{{"cmd", "GaSdkTrak"}, {"eventKey", "DL_LOGIN"}, {"eventInfo", info.dump()}}.dump();
}

TEST_F(NativeBridgeTest, EachCommandLeavesAsOneObjectWithCmdFirstAndItsFieldsInOrder) {
    auto sdk = SDKManager::Instance();
    const std::string click = Ga("click");
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> want;
    };
    // Rows with click in front are logins: the analytics event must leave before the command
    // itself. The pay rows fix two rules. An absent optional is left out and not sent as null, and
    // the price keeps the digits of its text, so "12" does not become 12.0. User ids such as
    // 5000000000 do not fit in 32 bits and must arrive whole.
    const Case cases[] = {
        {"login by type", [&] { sdk->LoginByType("weixin"); }, {click, R"({"cmd":"loginByType","loginType":"weixin"})"}},
        {"apple", [&] { sdk->LoginByApple(); }, {click, R"({"cmd":"loginByType","loginType":"apple"})"}},
        {"guest", [&] { sdk->LoginByGuest(); }, {click, R"({"cmd":"loginByType","loginType":"zqGuest"})"}},
        {"live account", [&] { sdk->LoginByLiveAccountId("a1", "pw"); },
         {click, R"({"cmd":"loginByLiveAccount","account":"a1","pwd":"pw"})"}},
        {"sms", [&] { sdk->GetSmsCode("138", "7"); }, {R"({"cmd":"getSms","mobile":"138","userId":"7"})"}},
        {"phone login", [&] { sdk->LoginByPhone("138", "1234"); },
         {click, R"({"cmd":"mobileLogin","mobile":"138","smsCode":"1234"})"}},
        {"sms b", [&] { sdk->GetSmsCodeB("138", "7"); }, {R"({"cmd":"getSmsB","mobile":"138","userId":"7"})"}},
        {"bound?", [&] { sdk->CheckUserIsBindMobile("138", "1234", "7"); },
         {R"({"cmd":"checkUserIsBindMobile","mobile":"138","smsCode":"1234","userId":"7"})"}},
        {"bind, arguments reordered", [&] { sdk->bindByVerifyCode("7", "138", "1234"); },
         {R"({"cmd":"bindByVerifyCode","mobile":"138","smsCode":"1234","userId":"7"})"}},
        {"logout", [&] { sdk->Logout(); }, {R"({"cmd":"logoutAccount"})"}},
        {"exit", [&] { sdk->SdkExit("ddz"); }, {R"({"cmd":"ask_sdk_exit_ornot","sdk":"ddz"})"}},
        {"accepted", [&] { sdk->UserAccepted(); }, {R"({"cmd":"UserAccepted"})"}},
        {"login url", [&] { sdk->SetLoginUrl("https://l/"); }, {R"({"cmd":"updateUrl","url":"https://l/"})"}},
        {"uuid keeps 64 bits", [&] { sdk->SetUUID(5000000000LL); }, {R"({"cmd":"SetUUID","userid":5000000000})"}},
        {"register", [&] { sdk->RegisterApp("wx1", "s"); }, {R"({"cmd":"registerApp","appID":"wx1","appSecret":"s"})"}},
        {"version", [&] { sdk->SetVersion("5.71"); }, {R"({"cmd":"SetVersion","version":"5.71"})"}},
        {"pay with both optionals null: seven keys, the price's own digits",
         [&] { sdk->Pay("6.99", 1, "p1", "gems", 3000000000LL, 20517, std::nullopt, std::nullopt); },
         {R"({"cmd":"pay","proPrice":6.99,"proCount":1,"proId":"p1","proName":"gems","userId":3000000000,"gameId":20517})"}},
        {"a whole price stays whole",
         [&] { sdk->Pay("12", 1, "p", "n", 1, 20517, std::nullopt, std::nullopt); },
         {R"({"cmd":"pay","proPrice":12,"proCount":1,"proId":"p","proName":"n","userId":1,"gameId":20517})"}},
        {"pay with both optionals",
         [&] { sdk->Pay("0.1", 2, "p", "n", 1, 20533, std::string("ai"), std::string("PO-1")); },
         {R"({"cmd":"pay","proPrice":0.1,"proCount":2,"proId":"p","proName":"n","userId":1,"gameId":20533,"appInfo":"ai","fishOrderId":"PO-1"})"}},
        {"analytics user id", [] { GaManager::SetUserId("42", "jwt"); },
         {R"({"cmd":"GaSdkSetUserId","userId":"42","jwtToken":"jwt"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        // Sent also clears the host's list, so a row is not mixed up with the one before.
        EXPECT_EQ(Sent(), c.want);
    }
    // A malformed price sends nothing.
    for (const char* bad : {"", "abc", "6.99x", "nan", "inf"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(sdk->Pay(bad, 1, "p", "n", 1, 1, std::nullopt, std::nullopt), std::invalid_argument);
        EXPECT_THROW(sdk->Buy(bad, "1", "p", "n", ""), std::invalid_argument);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(NativeBridgeTest, OnlyNativeResultsTheClientNamesBecomeEvents) {
    // Names that must not come through are listened for too; without a listener their absence
    // would prove nothing.
    auto& got = Record({"login_failed_ret", "native_share_success", "RawMsg", "user_info", "schemeStr", "fish_x"});
    struct Case {
        const char* what;
        std::string message;
        bool raised;
    };
    // Two rows carry names that the client uses on its own bus. Native code must not be able to
    // raise them, so valid JSON with a text cmd is not enough: the name has to be on the list. The
    // rest fail earlier, on the shape of the message.
    const Case cases[] = {
        {"a named result", R"({"cmd":"native_share_success","n":1})", true},
        {"the scheme text", R"({"cmd":"schemeStr","url":"x"})", true},
        {"an internal bus event", R"({"cmd":"RawMsg","x":1})", false},
        {"the server's user info", R"({"cmd":"user_info","gold":1})", false},
        {"no cmd", R"({"msg":"x"})", false},
        {"cmd not a text", R"({"cmd":7})", false},
        {"not JSON", R"({"cmd":"schemeStr")", false},
        {"not an object", R"(["schemeStr"])", false},
        {"an unknown name", R"({"cmd":"fish_x"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        got.clear();
        capture_->Clear();
        Deliver(c.message);
        EXPECT_EQ(got.size(), c.raised ? 1u : 0u);
        // Everything after the first space is the payload, which must equal the incoming text to
        // the letter. A dropped message has to leave a warning.
        if (c.raised) EXPECT_EQ(got[0].substr(got[0].find(' ') + 1), c.message);
        else EXPECT_TRUE(capture_->Contains(engine::LogType::Warning, "dropped"));
    }
    // The fishing side may add its own results.
    got.clear();
    // This has to follow the loop: once the name is allowed, the row that expects "fish_x" to be
    // dropped would fail.
    NativeMessages::Allow("fish_x");
    Deliver(R"({"cmd":"fish_x"})");
    EXPECT_EQ(got, std::vector<std::string>{R"(fish_x {"cmd":"fish_x"})"});
}

TEST_F(NativeBridgeTest, LoginResultsAreRelabelledWithTheirJsonAndKeyOrderKept) {
    auto& got = Record({"native_login_success", "native_login_failed", "sdk_logout_success"});
    // The new name takes the place of the old one: "z" stays in front of "cmd" and the nested
    // object is untouched.
    Deliver(R"({"z":1,"cmd":"login_success_ret","a":{"b":2}})");
    EXPECT_EQ(got, std::vector<std::string>{R"(native_login_success {"z":1,"cmd":"native_login_success","a":{"b":2}})"});
    // A login that succeeds also sends its own analytics event, with the action "success".
    EXPECT_EQ(Sent(), std::vector<std::string>{Ga("success")});

    got.clear();
    // Set to false by hand, since the flag is static and decides whether a logout notice is acted
    // on. The logout must turn it to true.
    LoginManager::isChange = false;
    Deliver(R"({"cmd":"login_out_ret"})");
    EXPECT_EQ(got, std::vector<std::string>{R"(sdk_logout_success {"cmd":"sdk_logout_success"})"});
    EXPECT_TRUE(LoginManager::isChange);  // the logout logic ran

    // After a failed or cancelled login, a logout notice does nothing.
    for (const char* first : {R"({"cmd":"login_failed_ret"})", R"({"cmd":"login_cancel_ret"})"}) {
        SCOPED_TRACE(first);
        got.clear();
        LoginManager::isChange = false;
        Deliver(first);
        // The failed login has already set the flag, so the logout notice that follows raises no
        // event and the list keeps its single entry.
        EXPECT_TRUE(LoginManager::isChange);
        Deliver(R"({"cmd":"login_out_ret"})");
        EXPECT_EQ(got, std::vector<std::string>{R"(native_login_failed {"cmd":"native_login_failed"})"});
    }
}

TEST_F(NativeBridgeTest, WhileFishingRunsMessagesGoOnlyToTheFishingCentre) {
    auto& bus = Record({"native_share_success"});
    std::vector<std::string> fish;
    // The hook asks this flag through its lambda, so changing the variable switches the route
    // without installing the hook again.
    bool inFish = true;
    FishingEventsHook::Install([&] { return inFish; }, [&](const std::string& name, const engine::Args& a) {
        // The fishing side gets one parsed JSON value and not text; another shape would be
        // recorded as "?" and fail the comparison.
        fish.push_back(name + " " + (a.size() == 1 && a[0].kind() == engine::Value::Kind::Json ? a[0].AsJson().dump() : "?"));
    });
    Deliver(R"({"cmd":"native_share_success","n":1})");
    Deliver(R"({"cmd":"RawMsg"})");  // the allow-list holds for the fishing centre too
    EXPECT_TRUE(bus.empty());
    EXPECT_EQ(fish, std::vector<std::string>{R"(native_share_success {"cmd":"native_share_success","n":1})"});
    inFish = false;
    Deliver(R"({"cmd":"native_share_success"})");
    // The bus now gets the message and the fishing list stays at one, so a message takes one road
    // and not both.
    EXPECT_EQ(bus.size(), 1u);
    EXPECT_EQ(fish.size(), 1u);
}

TEST_F(NativeBridgeTest, AFishPurchaseIsOrderedSignedThenPaidWithThePlatformOrderId) {
    devserver::LoginService service;
    service.Start();
    std::string base = service.url();
    // The request path starts with "/", so a base that kept its own would give a double slash.
    base.pop_back();  // no trailing "/"
    ClientSettings::Set("urls.fishAccount", base);
    ASSERT_TRUE(AccountData::Instance()->InitBaseInfo(
        nlohmann::json{{"server", "127.0.0.1"}, {"port", 9}, {"userId", "5000000001"}, {"token", "tok-secret"}}));
    // Drops what setting up the account may have sent, as the wait below ends at the first command
    // it finds.
    host_->ClearCommands();

    SDKManager::Instance()->FishBuy("6.99", "3", "gem_6", "宝石", "77", "fish_client", "FO-9", "extra");
    // The order goes over a real local connection, so the number of frames until the payment
    // leaves is not fixed.
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return !host_->commands().empty(); }));

    ASSERT_EQ(service.CountOf("/open/v4/sk/ios/order/v3"), 1u);
    const auto req = service.Requests().back();
    std::vector<std::pair<std::string, std::string>> want = {
        {"appId", "10010"},   {"appInfo", "extra"},       {"clientId", "fish_client"},
        {"packageName", "com.example.hall"}, {"prodCount", "1"}, {"prodId", "gem_6"},
        {"prodOrderId", "FO-9"}, {"userId", "77"}};
    // One more than the list: the signature "code" is added as the last field. The others must
    // come in this order, sorted by name.
    ASSERT_EQ(req.fields.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(req.fields[i], want[i]);
    EXPECT_EQ(req.fields.back().first, "code");
    EXPECT_EQ(req.fields.back().second.size(), 32u);

    // Two user ids are in play: the order carries 77 from the call, the payment 5000000001 from
    // the account. PO-1 is the id the service answered with, not the client's own FO-9.
    EXPECT_EQ(Sent(), std::vector<std::string>{
                          R"({"cmd":"pay","proPrice":6.99,"proCount":1,"proId":"gem_6","proName":"宝石","userId":5000000001,"gameId":20517,"fishOrderId":"PO-1"})"});
    EXPECT_TRUE(capture_->Contains("捕鱼订单platformOrderId： PO-1"));
    // The signature must not turn up in a log line.
    for (const auto& line : capture_->Entries()) EXPECT_EQ(line.text.find(req.fields.back().second), std::string::npos);

    // The card game's order: its own app id and base address, and "pay" keeps the app info.
    InAsHelper::Install([&](const std::string& method, const engine::Args&) {
        return method == "GetDDZServerAddr" ? engine::Value(base) : engine::Value();
    });
    SDKManager::Instance()->DdzBuy("12", "1", "bean_1", "豆", "88", "ddz_client", "DO-1", "room=3");
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return !host_->commands().empty(); }));
    EXPECT_EQ(FieldOf(service.Requests().back(), "appId"), "9999");
    EXPECT_EQ(FieldOf(service.Requests().back(), "userId"), "88");
    // The number has moved on to PO-2, as the service counts both orders. The app info is in this
    // payment, while the fishing one above goes without it.
    EXPECT_EQ(Sent(), std::vector<std::string>{
                          R"({"cmd":"pay","proPrice":12,"proCount":1,"proId":"bean_1","proName":"豆","userId":5000000001,"gameId":20533,"appInfo":"room=3","fishOrderId":"PO-2"})"});
    InAsHelper::Reset();

    // An answer without the charge info pays nothing and says why.
    service.SetMode(devserver::LoginService::Mode::Nothing);
    SDKManager::Instance()->FishBuy("1", "1", "p", "n", "77", "c", "FO-10", "");
    // Waits for the log line, because no command is expected and a wait for one would run to its
    // limit.
    ASSERT_TRUE(engine::testing::FramesUntil([&] { return capture_->Contains("platformOrderId; not paid"); }));
    EXPECT_TRUE(Sent().empty());
    service.Stop();
}

TEST_F(NativeBridgeTest, AnalyticsEventsReachTheHostInOrder) {
    GaManager::SendGaLog("E1");
    // Only known keys get through: "other" is lost, missing ones become null and the number 3
    // turns into the text "3".
    GaManager::SendGaLog("E2", Json{{"action", "click"}, {"round", 3}, {"other", 1}});
    // The text "null" stands for no message and is sent as "{}".
    GaManager::SendTecLog("T1", std::string("null"), std::string("123"));
    GaManager::SendTecLog("T2", std::string(R"({"ip":"h"})"), std::string("9"));
    // From here on this version replaces the default one, so it must follow the events that expect
    // "5.7100".
    Configs::UdVersion = R"({"version":"5.72.3"})";
    GaManager::SendGaLog("E3");
    // The broken condition text throws before anything is sent; the expected list has no entry for
    // it.
    EXPECT_THROW(GaManager::SendGaLog4Lua("E4", std::string("{bad")), std::invalid_argument);
    // eventInfo is JSON inside a JSON text, and msg is once more JSON inside that. This is why the
    // quotes in the T2 row are escaped three deep.
    const std::vector<std::string> want = {
        R"({"cmd":"GaSdkTrak","eventKey":"E1","eventInfo":"{\"versionCode\":\"5.7100\"}"})",
        R"({"cmd":"GaSdkTrak","eventKey":"E2","eventInfo":"{\"button\":null,\"scene\":null,\"action\":\"click\",\"stats\":null,\"trunk\":null,\"branch\":null,\"leaf\":null,\"round\":\"3\",\"remark\":null,\"versionCode\":\"5.7100\"}"})",
        R"({"cmd":"GaSdkTrak","eventKey":"T1","eventInfo":"{\"msg\":\"{}\",\"time\":\"123\",\"basevcode\":\"5.7100\",\"versionCode\":\"5.7100\"}"})",
        R"({"cmd":"GaSdkTrak","eventKey":"T2","eventInfo":"{\"msg\":\"{\\\"ip\\\":\\\"h\\\"}\",\"time\":\"9\",\"basevcode\":\"5.7100\",\"versionCode\":\"5.7100\"}"})",
        R"({"cmd":"GaSdkTrak","eventKey":"E3","eventInfo":"{\"versionCode\":\"5.72.3\"}"})",
    };
    EXPECT_EQ(Sent(), want);

    // Four decimals, rounded and filled with zeros: 12.34567 gives "12.3457" and 1.5 gives
    // "1.5000". The rounding also hides that 5.71 has no exact float.
    const std::pair<float, const char*> versions[] = {{1.5f, "1.5000"}, {5.71f, "5.7100"}, {0.1f, "0.1000"}, {12.34567f, "12.3457"}};
    for (const auto& [v, text] : versions) EXPECT_EQ(GaManager::FormatVersion(v), text) << v;

    // The first value of a key stays: "a" is still 1 after the second call brings 9, while the new
    // key "c" is added.
    GaManager::RefreshCondition(Json{{"a", 1}, {"b", 2}});
    GaManager::RefreshCondition4Lua(R"({"a":9,"c":3})");
    EXPECT_EQ(GaManager::EventConditionDic.dump(), R"({"a":1,"b":2,"c":3})");
}

TEST_F(NativeBridgeTest, TheLocationIsReadOnceAndTheServiceNeverLeftRunning) {
    struct Case {
        const char* what;
        bool enabled;
        engine::LocationReading reading;
        double wait;
        bool answered;
        const char* line;
    };
    // The last number of a reading is the time the service needs, and wait is how long the test
    // lets pass. The fix is ready after 3 s of 5. The last row would need 60 s, so the limit of 20
    // s strikes within the 25 s allowed.
    const Case cases[] = {
        {"a fix", true, {true, 30.5f, 120.25f, 3.0}, 5, true, nullptr},
        {"no permission", false, {true, 1, 2, 0}, 2, false, "用户没有开启定位权限"},
        {"the service fails", true, {false, 0, 0, 2.0}, 5, false, "定位失败"},
        {"initialising past 20 s", true, {true, 1, 2, 60.0}, 25, false, "定位超时"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DeviceFacts d;
        d.locationEnabled = c.enabled;
        host_->SetDevice(d);
        host_->SetLocation(c.reading);
        capture_->Clear();
        std::vector<std::pair<float, float>> got;
        // Records -1, -1 so that a call of the replaced callback would show up in the list.
        GPS::Instance()->StartGPS([&](float lat, float lon) { got.emplace_back(-1, -1); (void)lat; (void)lon; });
        // A second request while one runs only replaces the callback.
        GPS::Instance()->StartGPS([&](float lat, float lon) { got.emplace_back(lat, lon); });
        engine::Engine::Advance(c.wait, 0.25f);
        if (c.answered) {
            // One entry, from the second callback: the position is given once, though the clock
            // runs on after the fix.
            EXPECT_EQ(got, (std::vector<std::pair<float, float>>{{c.reading.latitude, c.reading.longitude}}));
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_TRUE(capture_->Contains(c.line));
        }
        EXPECT_FALSE(GPS::Instance()->IsLocating());
        // Ruling out the two active states leaves room for the service to end stopped or failed,
        // depending on the row.
        EXPECT_NE(engine::LocationService::status(), engine::LocationService::Status::Initializing);
        EXPECT_NE(engine::LocationService::status(), engine::LocationService::Status::Running);
    }
}

}  // namespace
}  // namespace services

namespace services {
namespace {

TEST_F(NativeBridgeTest, ScriptsReachTheBridgeAndTheUtilitiesByTheirNames) {
    // Publishes three sets of bindings into a bare state, without LuaManager or its hall scripts.
    engine::LuaState lua;
    PublishNativeLuaBindings(lua);
    PublishAnalyticsLuaBindings(lua);
    framework::PublishUtilsLuaBindings(lua);
    // The nil message has to give the same "{}" as the text "null" does from C++. The position
    // goes into a global table because it arrives only after this chunk has returned.
    lua.DoString(R"(
        SDKManager.Instance():LoginByType('weixin')
        GaManager.SendTecLog('T', nil, '5')
        got = {}
        GPS.Instance():StartGPS(function(lat, lon) got.lat = lat end)
    )");
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          Ga("click"), R"({"cmd":"loginByType","loginType":"weixin"})",
                          R"({"cmd":"GaSdkTrak","eventKey":"T","eventInfo":"{\"msg\":\"{}\",\"time\":\"5\",\"basevcode\":\"5.7100\",\"versionCode\":\"5.7100\"}"})"}));
    // Lets the location service deliver its fix; until then got.lat is nil.
    engine::Engine::Advance(2.0, 0.25f);
    auto v = lua.DoString("return got.lat, Util.md5('abc'), Util.Int(2.5), Util.GetCmdAction('{\"cmd\":\"a\",\"result\":{\"action\":\"b\"}}'), Util.GetPlatform(), Util.FileExists('/etc/passwd')");
    ASSERT_EQ(v.size(), 6u);
    // No reading was set, so this is the scripted host's default position. It passed through a
    // float, hence the tolerance.
    EXPECT_NEAR(v[0].AsDouble(), 30.27, 1e-4);
    EXPECT_EQ(v[1].ToString(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(v[2].ToString(), "2");
    // The two names are joined by "_", "a" from cmd and "b" from the nested action.
    EXPECT_EQ(v[3].ToString(), "a_b");
    EXPECT_EQ(v[4].ToString(), "android");
    // Scripts get "False" for this path even though Linux systems normally have the file.
    EXPECT_EQ(v[5].ToString(), "False");
}

}  // namespace
}  // namespace services
