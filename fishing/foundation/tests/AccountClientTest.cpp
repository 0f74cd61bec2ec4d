#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/devserver/FishAccountService.h"
#include "fishing/foundation/core/Certificate.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/RoleData.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "fishing/foundation/sdk/SDKInterface.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/config/ClientSettings.h"

namespace fishing {
namespace {

using devserver::FishAccountService;
using engine::testing::FramesUntil;
using Mode = FishAccountService::Mode;

constexpr const char* kSecrets =
    R"({"sign": {"desKey": "Kd8Qz2Lp", "prefix": "nC4xR7", "suffix": "gH3kT9vQ2mX7pL4wZ8",
        "salt": "Vq7Lm2Xc9Rt4Bn6Hs1Kd8Pw3Zy5Gf0Ja7Ue2Oi9Tr4Mn6Lb1Cx8Sv3Qh5Wk0Ep7A"}})";

const char* const kEvents[] = {"login_success_ret", "login_failed_ret", "fisin_czmm_s", "fisin_czmm_f",
                               "bind_sns_id_succ", "ROLE_LIST_UPDATE", "check_useridentify_success",
                               "do_useridentify_success", "do_useridentify_failed", "fisin_charge_success",
                               "fisin_charge_failed", "update_login_types", "shanyan_show_failed",
                               "EVT_YIDUN_CAPTCHA_RETURN", "EVT_YIDUN_CAPTCHA_FAILED", "weixin_share_success_ret"};

// Records the captcha ids it is asked to show, then waits as the default does.
class RecordingInterface : public SDKInterface {
public:
    RecordingInterface() { _deviceInfo = DeviceInfo{"", "DEV-1", "", "DEV-1"}; }
    std::string GetSdkClientVersion() override { return "sdk-3"; }
    void ShowYidunCaptcha(const std::string& id, CaptchaAction action) override {
        shown.push_back(id);
        SDKInterface::ShowYidunCaptcha(id, std::move(action));
    }
    std::vector<std::string> shown;
};

class AccountClientTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        services::ClientSettings::LoadFromText(kSecrets);
        Global::ResetSettings();
        service_.Start();
        Global::sdkUrl = service_.url();
        Global::srvUrl = service_.url().substr(0, service_.url().size() - 1);  // without "/": it is added
        Global::token = "global-token";
        Global::jwttoken = "global-jwt";
        Global::userPwd = "pw-of-user";
        RoleData::userId = 800001;
        for (const char* e : kEvents) {
            std::string name = e;
            auto cb = framework::Callback::Anonymous(
                [this, name](const engine::Args& args) { events.push_back({name, args}); });
            EventCenter::Listen(name, cb);
        }
        SDKInterface::InstallPresenter({[this](const std::string& t) { boxes.push_back(t); },
                                        [this](const std::string& t, float) { tips.push_back(t); }});
        sdk_ = std::make_unique<RecordingInterface>();
    }
    void TearDown() override {
        sdk_.reset();
        Utils::Clear();
        service_.Stop();
        EventCenter::inst().Reset();
        Global::ResetSettings();
        RoleData::userId = 0;
        services::ClientSettings::Reset();
        EngineTest::TearDown();
    }

    // Until every request routine has ended and its callback has run.
    void Settle() {
        ASSERT_TRUE(FramesUntil([] { return engine::Engine::RunningRoutineCount() == 0; }));
        Frames(2);
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.first);
        return names;
    }
    const FishAccountService::Request* Last(const std::string& path) const {
        static FishAccountService::Request copy;
        for (const auto& r : service_.Requests())
            if (r.path == path) copy = r;
        return service_.CountOf(path) ? &copy : nullptr;
    }
    void NativeCaptchaAnswer(const std::string& id, const std::string& validate) {
        nlohmann::json j = {{"cmd", "yidun_captcha_return"}, {"yidunCaptchaId", id}, {"yidunValidate", validate}};
        EventCenter::Trigger("yidun_captcha_return", {engine::Value::FromJson(j)});
    }

    FishAccountService service_;
    std::unique_ptr<RecordingInterface> sdk_;
    std::vector<std::pair<std::string, engine::Args>> events;
    std::vector<std::string> boxes, tips;
};

const std::vector<std::string> kDevice = {"idfa", "mac", "phoneType", "uuid", "uuid_v4"};
const std::vector<std::string> kTracking = {"adTraceAid", "adTraceNamespace", "original_deviceid"};
const std::vector<std::string> kRisk = {"BIParams", "sdk_yidun_device_id"};
const std::vector<std::string> kCaptcha = {"sdk_c_version"};

std::set<std::string> Keys(std::initializer_list<std::vector<std::string>> blocks, std::vector<std::string> own) {
    std::set<std::string> keys(own.begin(), own.end());
    for (const auto& b : blocks) keys.insert(b.begin(), b.end());
    keys.insert("code");
    return keys;
}

TEST_F(AccountClientTest, EveryRequestCarriesItsParametersAndAValidCode) {
    struct Case {
        const char* path;
        std::function<void(SDKInterface&)> send;
        std::set<std::string> keys;
        std::map<std::string, std::string> values;
    } cases[] = {
        {"open/v4/user/ios/creategt", [](SDKInterface& s) { s.loginByGuest(); },
         Keys({kDevice, kTracking, kRisk, kCaptcha}, {"appId", "clientId"}), {{"appId", "10010"}, {"uuid_v4", "DEV-1"}}},
        {"open/v4/user/ios/checkpd", [](SDKInterface& s) { s.sdkLoginWithPassword("13800000000", "p&w d", "7"); },
         Keys({kDevice, kTracking, kRisk, kCaptcha}, {"appId", "clientId", "mobile", "password", "userId"}),
         {{"password", "p&w d"}, {"userId", "7"}, {"sdk_c_version", "sdk-3"}}},
        {"open/v4/user/sendSmsVerifyCode", [](SDKInterface& s) { s.getLoginVerifyCode("138", nullptr); },
         Keys({kDevice, kTracking, kRisk, kCaptcha}, {"appId", "clientId", "mobile"}), {{"mobile", "138"}}},
        {"open/v5/user/ios/senscode", [](SDKInterface& s) { s.getV5LoginVerifyCode("138", nullptr); },
         Keys({kDevice, kTracking, kRisk, kCaptcha}, {"appId", "clientId", "mobile"}), {}},
        {"open/v4/user/checkSmsVerifyCode", [](SDKInterface& s) { s.sdkLoginWithCode("138", "123456"); },
         Keys({kDevice, kTracking, kRisk, kCaptcha}, {"appId", "clientId", "mobile", "vcode", "oaid"}),
         {{"vcode", "123456"}}},
        {"open/v4/user/ios/changepd", [](SDKInterface& s) { s.sdkResetPassword("138", "newpw1", "123456"); },
         Keys({kDevice, kRisk, kCaptcha}, {"appId", "clientId", "mobile", "password", "vcode"}), {}},
        {"open/v6/user/ios/dobbsnid", [](SDKInterface& s) { s.bindMobile("138", "111111", "9", nullptr); },
         Keys({kDevice, kRisk, kCaptcha}, {"appId", "clientId", "snsId", "passwd", "vcode", "userId"}),
         {{"snsId", "mobile:138"}, {"passwd", "pw-of-user"}}},
        {"open/v4/user/ios/lbtoken", [](SDKInterface& s) { s.loginByToken("tok"); },
         Keys({kDevice, kTracking, kRisk, kCaptcha}, {"appId", "clientId", "token"}), {{"token", "tok"}}},
        {"open/v3/user/ios/psid", [](SDKInterface& s) { s.wxlogin("sid", "stok", "refresh"); },
         Keys({kDevice, kTracking, kRisk, kCaptcha}, {"appId", "clientId", "snsId", "snsToken"}), {{"snsToken", "stok"}}},
        {"open/v4/sk/ios/order", [](SDKInterface& s) { s.doOrder("p1", "name", "6", "o1"); },
         Keys({kTracking, kRisk}, {"userId", "appId", "clientId", "packageName", "prodId", "prodCount", "prodOrderId"}),
         {{"userId", "800001"}, {"prodCount", "1"}}},
        {"open/v4/pay/charge", [](SDKInterface& s) { s.doCharge("p1", "name", "6", "o1", 3); },
         Keys({kTracking, kRisk},
              {"userId", "appId", "clientId", "packageName", "prodId", "prodCount", "prodOrderId", "fish_vip_level"}),
         {{"fish_vip_level", "3"}}},
        {"sorvik/user/getCertificationInfo", [](SDKInterface& s) { s.CheckUserIdentify("tk", true, 0); },
         Keys({}, {"clientId", "userId", "token", "isRefreshData"}), {{"isRefreshData", "1"}}},
        {"open/v4/user/role/related_list/query", [](SDKInterface& s) { s.ListRole(42, "tk", 0); },
         Keys({kTracking, kRisk}, {"appId", "clientId", "userId", "token"}), {{"userId", "42"}}},
        {"open/v4/user/role/create", [](SDKInterface& s) { s.CreateRole(42, "tk", 0); },
         Keys({kTracking, kRisk}, {"appId", "clientId", "userId", "token", "uuid"}), {{"uuid", "DEV-1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        service_.ClearRequests();
        c.send(*sdk_);
        Settle();
        const auto* r = Last(c.path);
        ASSERT_NE(r, nullptr) << c.path;
        std::set<std::string> keys;
        for (const auto& [k, v] : r->params) keys.insert(k);
        EXPECT_EQ(keys, c.keys) << c.path;
        EXPECT_TRUE(r->codeValid) << c.path << ": the service accepts the request code";
        ASSERT_TRUE(r->params.count("code"));
        EXPECT_EQ(r->params.at("code"), service_.RequestCode(r->params)) << c.path;
        for (const auto& [k, v] : c.values) {
            ASSERT_TRUE(r->params.count(k)) << k;
            EXPECT_EQ(r->params.at(k), v) << c.path << " " << k;
        }
        EXPECT_EQ(r->params.count("yidunCaptchaTrackId"), 0u) << c.path << ": a first request has no captcha answer";
    }
    // The unsigned and the salted ones.
    service_.ClearRequests();
    sdk_->DoUserIdentify("张三", "11010519491231002X");
    sdk_->CheckUserIdentify("tk", false, 30);
    int network = 99;
    sdk_->checkNetwork([&](int code) { network = code; });
    Settle();
    const auto* identify = Last("sorvik/user/doCertification");
    ASSERT_NE(identify, nullptr);
    EXPECT_TRUE(identify->codeValid) << "no code at all";
    for (const char* k : {"name", "jwttoken", "idcard", "token", "userId", "clientId"}) ASSERT_TRUE(identify->params.count(k)) << k;
    EXPECT_EQ(identify->params.at("name"), "张三");
    EXPECT_EQ(identify->params.at("jwttoken"), "global-jwt");
    size_t withOnlineTime = 0;
    for (const auto& r : service_.Requests())
        if (r.path == "sorvik/user/getCertificationInfo" && r.params.count("online_time"))
            withOnlineTime += r.params.at("online_time") == "30" && r.params.at("token") == "tk";
    EXPECT_EQ(withOnlineTime, 1u) << "and the follow-up check after the identification sends none";
    const auto* user = Last("sorvik/sales/getUserInfo");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->codeValid) << "salted code";
    ASSERT_TRUE(user->params.count("token"));
    EXPECT_EQ(user->params.at("token"), "global-token");
    EXPECT_EQ(network, 0);
}

TEST_F(AccountClientTest, WithoutTheCaptchaSwitchNoCaptchaKeys) {
    Global::enableYidunCaptcha = false;
    sdk_->loginByGuest("track", "id", "val");
    Settle();
    const auto* r = Last("open/v4/user/ios/creategt");
    ASSERT_NE(r, nullptr);
    for (const char* k : {"sdk_c_version", "yidunCaptchaTrackId", "yidunCaptchaId", "yidunValidate"})
        EXPECT_EQ(r->params.count(k), 0u) << k;
}

TEST_F(AccountClientTest, ACaptchaRoundRetriesOnceWithTheAnswer) {
    service_.SetMode(Mode::Captcha);
    sdk_->sdkLoginWithPassword("13800000000", "pw1234", "");
    Settle();
    ASSERT_EQ(sdk_->PendingCaptchaCount(), 1u);
    EXPECT_EQ(sdk_->shown, std::vector<std::string>{"cap-1"});
    NativeCaptchaAnswer("cap-1", "valid-1");
    Settle();
    ASSERT_EQ(service_.CountOf("open/v4/user/ios/checkpd"), 2u);
    const auto* retry = Last("open/v4/user/ios/checkpd");
    EXPECT_EQ(retry->params.at("yidunCaptchaTrackId"), "track-1");
    EXPECT_EQ(retry->params.at("yidunCaptchaId"), "cap-1");
    EXPECT_EQ(retry->params.at("yidunValidate"), "valid-1");
    EXPECT_EQ(retry->params.at("password"), "pw1234") << "the request's own arguments";
    EXPECT_TRUE(retry->codeValid);
    // The token login that follows is itself gated: answer it too, then the login succeeds.
    ASSERT_EQ(sdk_->PendingCaptchaCount(), 1u);
    NativeCaptchaAnswer("cap-1", "valid-2");
    Settle();
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"EVT_YIDUN_CAPTCHA_RETURN", "EVT_YIDUN_CAPTCHA_RETURN", "login_success_ret"}));
    // A further answer sends nothing again.
    NativeCaptchaAnswer("cap-1", "valid-3");
    Settle();
    EXPECT_EQ(service_.CountOf("open/v4/user/ios/checkpd"), 2u);
    EXPECT_EQ(service_.CountOf("open/v4/user/ios/lbtoken"), 2u);
    EXPECT_EQ(events.back().first, "EVT_YIDUN_CAPTCHA_RETURN");
}

TEST_F(AccountClientTest, TwoGatedRequestsKeepTheirOwnContinuations) {
    service_.SetMode(Mode::Captcha);
    int codeSent = 0, bound = 0;
    sdk_->getLoginVerifyCode("138", [&] { ++codeSent; });
    sdk_->bindMobile("139", "222222", "5", [&] { ++bound; });
    Settle();
    ASSERT_EQ(sdk_->PendingCaptchaCount(), 2u);
    NativeCaptchaAnswer("cap-1", "v1");
    NativeCaptchaAnswer("cap-1", "v2");
    Settle();
    EXPECT_EQ(codeSent, 1);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(Last("open/v6/user/ios/dobbsnid")->params.at("snsId"), "mobile:139");
    EXPECT_EQ(sdk_->PendingCaptchaCount(), 0u);
}

TEST_F(AccountClientTest, CaptchaEdgeCases) {
    service_.SetMode(Mode::CaptchaNoYdc);
    sdk_->getV5LoginVerifyCode("138", nullptr);
    Settle();
    EXPECT_EQ(sdk_->shown, std::vector<std::string>{""}) << "no ydc: an empty captcha id";
    // A failed captcha keeps the continuation for the next answer.
    EventCenter::Trigger("yidun_captcha_failed", {engine::Value::FromJson(nlohmann::json::object())});
    EXPECT_EQ(sdk_->PendingCaptchaCount(), 1u);
    service_.SetMode(Mode::CaptchaAgain);
    NativeCaptchaAnswer("x", "y");
    Settle();
    EXPECT_EQ(sdk_->PendingCaptchaCount(), 1u) << "asked again: the captcha shows again";
    EXPECT_EQ(sdk_->shown.size(), 2u);
}

TEST_F(AccountClientTest, RepliesOfEachKind) {
    struct Case {
        const char* name;
        Mode mode;
        std::function<void(SDKInterface&)> send;
        std::vector<std::string> events;
        std::vector<std::string> boxes;
    } cases[] = {
        {"password, network", Mode::Fail, [](SDKInterface& s) { s.sdkLoginWithPassword("1", "2", ""); }, {}, {"网络连接失败，请重试"}},
        {"guest, network", Mode::Fail, [](SDKInterface& s) { s.loginByGuest(); }, {"login_failed_ret"}, {"网络连接失败，请稍后重试"}},
        {"token, network", Mode::Fail, [](SDKInterface& s) { s.loginByToken("t"); }, {"login_failed_ret"}, {}},
        {"wx, network", Mode::Fail, [](SDKInterface& s) { s.wxlogin("a", "b", "c"); }, {"login_failed_ret"}, {}},
        {"create role, network", Mode::Fail, [](SDKInterface& s) { s.CreateRole(1, "t", 0); }, {}, {"创建账号失败(code=-1"}},
        {"list role, network", Mode::Fail, [](SDKInterface& s) { s.ListRole(1, "t", 0); }, {}, {}},
        {"certification, network", Mode::Fail, [](SDKInterface& s) { s.CheckUserIdentify("t", false, 0); }, {}, {"网络连接失败，请稍后重试"}},
        {"identify, network", Mode::Fail, [](SDKInterface& s) { s.DoUserIdentify("n", "i"); }, {}, {"网络连接失败，请重试"}},
        {"charge, network", Mode::Fail, [](SDKInterface& s) { s.doCharge("p", "n", "1", "o", 0); }, {"fisin_charge_failed"}, {}},
        {"order, network", Mode::Fail, [](SDKInterface& s) { s.doOrder("p", "n", "1", "o"); }, {}, {"充值失败，请稍后重试"}},
        {"token, not json", Mode::BadJson, [](SDKInterface& s) { s.loginByToken("t"); }, {"login_failed_ret"}, {}},
        {"wx, not json", Mode::BadJson, [](SDKInterface& s) { s.wxlogin("a", "b", "c"); }, {"login_failed_ret"}, {}},
        {"guest, not json", Mode::BadJson, [](SDKInterface& s) { s.loginByGuest(); }, {"login_failed_ret"}, {}},
        {"password, not json", Mode::BadJson, [](SDKInterface& s) { s.sdkLoginWithPassword("1", "2", ""); }, {}, {}},
        {"password, refused", Mode::Refuse, [](SDKInterface& s) { s.sdkLoginWithPassword("1", "2", ""); }, {}, {"服务繁忙"}},
        {"reset, refused", Mode::Refuse, [](SDKInterface& s) { s.sdkResetPassword("1", "2", "3"); }, {"fisin_czmm_f"}, {}},
        {"bind sns, refused", Mode::Refuse, [](SDKInterface& s) { s.binbSnid("1", "2", "3"); }, {}, {"服务繁忙"}},
        {"create role, refused", Mode::Refuse, [](SDKInterface& s) { s.CreateRole(1, "t", 0); }, {}, {"创建账号失败"}},
        {"identify, refused", Mode::Refuse, [](SDKInterface& s) { s.DoUserIdentify("n", "i"); }, {"do_useridentify_failed"}, {}},
        {"certification, refused", Mode::Refuse, [](SDKInterface& s) { s.CheckUserIdentify("t", false, 0); }, {}, {}},
        {"charge, refused", Mode::Refuse, [](SDKInterface& s) { s.doCharge("p", "n", "1", "o", 0); }, {"fisin_charge_failed"}, {}},
        {"guest check, refused", Mode::Refuse, [](SDKInterface& s) { s.CheckGuestAccount(); }, {}, {}},
        {"create role, no code", Mode::NoResult, [](SDKInterface& s) { s.CreateRole(1, "t", 0); }, {}, {"创建账号失败"}},
        {"password, no result", Mode::NoResult, [](SDKInterface& s) { s.sdkLoginWithPassword("1", "2", ""); }, {}, {}},
        {"wx, no result", Mode::NoResult, [](SDKInterface& s) { s.wxlogin("a", "b", "c"); }, {"login_failed_ret"}, {}},
        {"token, no result", Mode::NoResult, [](SDKInterface& s) { s.loginByToken("t"); }, {"login_failed_ret"}, {}},
        {"bind sns", Mode::Normal, [](SDKInterface& s) { s.binbSnid("1", "2", "3"); }, {"bind_sns_id_succ"}, {}},
        {"guest check", Mode::Normal, [](SDKInterface& s) { s.CheckGuestAccount(); }, {"update_login_types"}, {}},
        {"charge", Mode::Normal, [](SDKInterface& s) { s.doCharge("p", "n", "1", "o", 0); }, {"fisin_charge_success"}, {}},
        {"identify", Mode::Normal, [](SDKInterface& s) { s.DoUserIdentify("n", "i"); },
         {"do_useridentify_success", "check_useridentify_success"}, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        boxes.clear();
        service_.SetMode(c.mode);
        {
            engine::Debug::Capture quiet;
            c.send(*sdk_);
            Settle();
        }
        EXPECT_EQ(EventNames(), c.events) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
    }
}

TEST_F(AccountClientTest, LoginChainAndStoredSettings) {
    engine::PlayerPrefs::SetString("lastLoginToken", "old");
    sdk_->loginByGuest();
    Settle();
    ASSERT_EQ(EventNames(), std::vector<std::string>{"login_success_ret"});
    const auto& result = events[0].second.at(0).AsJson();
    EXPECT_EQ(result.at("userId"), 800001);
    EXPECT_EQ(result.at("code"), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetString("lastLoginType"), "zqAccount") << "the token login stores its own type";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("lastLoginToken"));

    // A refused token login forgets the type; a network failure keeps it.
    events.clear();
    sdk_->loginByToken("unknown-token");
    Settle();
    ASSERT_EQ(EventNames(), std::vector<std::string>{"login_failed_ret"});
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("lastLoginType"));
    service_.SetMode(Mode::Fail);
    sdk_->loginByToken("t");
    Settle();
    EXPECT_EQ(engine::PlayerPrefs::GetString("lastLoginType"), "zqAccount");

    // loginByType stores its type without a token; "shanyan" is not offered.
    service_.SetMode(Mode::Normal);
    events.clear();
    sdk_->loginByType("shanyan");
    EXPECT_EQ(EventNames(), std::vector<std::string>{"shanyan_show_failed"});
    EXPECT_EQ(engine::PlayerPrefs::GetString("lastLoginType"), "shanyan");
}

TEST_F(AccountClientTest, PasswordResetLogsInOutsideTheGameOnly) {
    Global::setCurrentScene("game");
    sdk_->sdkResetPassword("138", "newpw1", "123456");
    Settle();
    ASSERT_EQ(EventNames(), std::vector<std::string>{"fisin_czmm_s"});
    EXPECT_EQ(events[0].second.at(1).AsString(), "newpw1");
    EXPECT_EQ(service_.CountOf("open/v4/user/ios/checkpd"), 0u);
    events.clear();
    Global::setCurrentScene("login");
    sdk_->sdkResetPassword("138", "newpw2", "123456");
    Settle();
    EXPECT_EQ(Last("open/v4/user/ios/checkpd")->params.at("password"), "newpw2");
    EXPECT_EQ(EventNames(), std::vector<std::string>{"login_success_ret"});
}

TEST_F(AccountClientTest, CertificationRolesAndOrders) {
    sdk_->CheckUserIdentify("t", false, 0);
    Settle();
    ASSERT_EQ(EventNames(), std::vector<std::string>{"check_useridentify_success"});
    EXPECT_EQ(events[0].second.at(0).AsJson().at("verified"), 1);
    EXPECT_EQ(events[0].second.at(1).AsInt(), 5);
    EXPECT_TRUE(Certificate::certificationNew);
    Certificate::certificationNew = false;
    service_.SetMode(Mode::Refuse);
    sdk_->CheckUserIdentify("t", false, 0);
    Settle();
    EXPECT_TRUE(Certificate::certificationNew) << "a refusal carrying certificationNew still sets it";
    service_.SetMode(Mode::Normal);

    events.clear();
    RoleData::InstallParser([](const std::string& text, int64_t) {
        std::vector<RoleData::RoleInfo> roles;
        const nlohmann::json reply = nlohmann::json::parse(text);
        for (const auto& r : reply.at("result").at("roles"))
            roles.push_back({r.at("userId").get<int64_t>(), r.at("name").get<std::string>(), "", "", 0});
        return roles;
    });
    sdk_->CreateRole(800001, "t", 0);
    Settle();
    EXPECT_EQ(EventNames(), std::vector<std::string>{"ROLE_LIST_UPDATE"}) << "raised once per list";
    ASSERT_EQ(RoleData::inst().roles.size(), 2u);
    EXPECT_EQ(RoleData::inst().roles[0].name, "a") << "sorted by user id";

    tips.clear();
    sdk_->doOrder("p1", "gems", "6", "o7");
    Settle();
    EXPECT_EQ(tips, (std::vector<std::string>{"请稍候，充值请求处理中！", "购买IOS-o7"}));
}

TEST_F(AccountClientTest, CallbacksOfADeadInterfaceAreDropped) {
    service_.SetMode(Mode::Fail);
    sdk_->sdkLoginWithPassword("1", "2", "");
    sdk_.reset();
    Settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(EventCenter::inst().HandlerCount("yidun_captcha_return"), 0u) << "its handlers went with it";
}

TEST_F(AccountClientTest, LocalAnswers) {
    EXPECT_EQ(SDKInterface::zqrand(0), 0u);
    EXPECT_EQ(SDKInterface::zqrand(1), 16838u);
    EXPECT_EQ(sdk_->GetBIParams(),
              R"({"imei1": "", "imei2": "", "google_id": "", "oaid": "", "original_deviceid": "", "idfv": "", "idfa": ""})");
    EXPECT_EQ(sdk_->GetDeviceAvailableSpace(), -1);
    EXPECT_TRUE(sdk_->HasDeviceAccount());
    Global::sdkUrl = "http://acc.example/";
    const std::string params = sdk_->GetDeleteAccountParams();
    EXPECT_EQ(params.substr(0, params.find("&sign=")),
              "appid=10010&certification=1&clientid=" + Global::clientId() +
                  "&cloudid=3&gameid=28&gamename=%E6%8D%95%E9%B1%BC&ischannel=0&roleid=0&sdkurl=http%3A%2F%2Facc.example"
                  "&uid=800001&zqsdktoken=global-token");
    EXPECT_EQ(params.size() - params.find("&sign="), 6u + 32u);
    sdk_->shareUrl(1, "t", "c", "u");
    ASSERT_EQ(EventNames(), std::vector<std::string>{"weixin_share_success_ret"});
    EXPECT_EQ(events[0].second.at(0).AsJson().dump(), R"({"cmd":"weixin_share_success_ret"})");
}

}  // namespace
}  // namespace fishing
