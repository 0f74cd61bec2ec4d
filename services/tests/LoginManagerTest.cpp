// The login against the stand-in login service and hall server.
#include "services/account/LoginManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "apps/devserver/HallServer.h"
#include "apps/devserver/LoginService.h"
#include "framework/events/Notification.h"
#include "framework/hooks/UIManagerHook.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/security/SecureStore.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"
#include "platform/testing/TestHttpServer.h"
#include "services/account/AccountData.h"
#include "services/analytics/GaManager.h"
#include "services/config/Configs.h"
#include "services/hooks/InAsHelper.h"
#include "services/hooks/LoadingManagerHook.h"
#include "services/hooks/PluginsManagerHook.h"
#include "services/net/HeartBeat.h"
#include "services/net/SocketConnect.h"
#include "services/storage/DataStorage.h"

namespace services {
namespace {

using devserver::LoginService;
using engine::testing::FramesUntil;
using framework::Callback;
using framework::Notification;
using Mode = LoginService::Mode;

constexpr const char* kGuest = "/open/v4/user/createGuest";
constexpr const char* kToken = "/open/v4/user/loginByToken";

// Keeps the order in which the fields were received, so a test can compare order as well as
// presence.
std::vector<std::string> Names(const LoginService::Request& r) {
    std::vector<std::string> out;
    for (const auto& [k, v] : r.fields) out.push_back(k);
    return out;
}

// Returns the first field of that name; "<absent>" tells a field that was not sent from one sent
// empty.
std::string FieldOf(const LoginService::Request& r, const std::string& name) {
    for (const auto& [k, v] : r.fields)
        if (k == name) return v;
    return "<absent>";
}

// Fakes of the higher layers' hooks: they record what the login hands them.
struct FakeHooks {
    std::vector<std::pair<std::string, std::string>> windows;  // name, parameter
    std::vector<std::string> loginData;
    int backToLogin = 0;
    std::vector<std::string> bridgeCalls;

    // The lambdas hold a pointer to this object, so it must stay in place until Uninstall has run.
    void Install() {
        framework::UIManagerHook::Install([this](const std::string& name, const engine::Value& p, int key) {
            EXPECT_EQ(key, 1);
            windows.emplace_back(name, p.ToString());
        });
        PluginsManagerHook::Install([this](const std::string& d) { loginData.push_back(d); });
        LoadingManagerHook::Install([this] { ++backToLogin; });
        // The bridge method is expected to be called without arguments, and the login gets an
        // empty value back.
        InAsHelper::Install([this](const std::string& method, const engine::Args& args) {
            EXPECT_TRUE(args.empty());
            bridgeCalls.push_back(method);
            return engine::Value();
        });
    }
    // Static because the hooks are global and resetting them needs no recorder.
    static void Uninstall() {
        framework::UIManagerHook::Reset();
        PluginsManagerHook::Reset();
        LoadingManagerHook::Reset();
        InAsHelper::Reset();
    }
};

class LoginManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        // Opened before the servers and the login run, so the searches for secrets cover the log
        // of the whole login.
        capture_ = std::make_unique<engine::Debug::Capture>();
        Configs::SetStrClientId("android_test_client");
        hooks_.Install();
        // The hall server starts first because its port goes into the login service's options, and
        // the login is later expected to connect to that port.
        hallPort_ = hall_.Start();
        LoginService::Options o;
        o.hallPort = hallPort_;
        service_ = std::make_unique<LoginService>(o);
        service_->Start();
        LoginManager::setLoginUrl(service_->url());
        Notification::Listen(LoginManager::LoginFailedEvent, Callback::Anonymous([this](const engine::Args& a) {
                                 failures_.push_back(a.empty() ? "<none>" : a[0].ToString());
                             }),
                             this);
        // Stores the event name, a space and the object text, so an event without an object ends
        // in the space.
        GaManager::InstallTecLogSink([this](const std::string& e, const std::optional<std::string>& obj, const auto&) {
            tecLog_.push_back(e + " " + obj.value_or(""));
        });
    }

    void TearDown() override {
        // Frees requests still held by the Stall mode, so that none is waiting when the service
        // stops.
        service_->ReleaseStalled();
        // The engine goes down while both servers are still up, so a login under way does not see
        // its peer vanish first.
        EngineTest::TearDown();
        service_->Stop();
        hall_.Stop();
        capture_.reset();
        FakeHooks::Uninstall();
        GaManager::Reset();
        AccountData::DestorySingle();
        Configs::Reset();
        engine::SecureStore::Close();
        framework::MJDebug::Reset();
    }

    // Ticks until the login settled: a failure came, the socket connected, or nothing is left
    // in flight after the service saw the given number of requests.
    bool Settle(size_t requests) {
        // The request count is the total since the service started, so a caller that has already
        // sent some must add them to the number it expects.
        return FramesUntil([&] {
            if (!failures_.empty()) return true;
            auto* s = SocketConnect::GetInstance();
            if (s && s->isConnectSuccess()) return true;
            // While the socket connects, the HTTP requests may already be over; without this line
            // the idle test below could end the wait before the connection is decided.
            if (s && s->scoketState() == SCOKETSTATE::STATE_CONNECTING) return false;
            // The count matters as much as the idle state: between the guest reply and the token
            // request nothing need be in flight, and the wait must not end there.
            return service_->Requests().size() >= requests && engine::WebRequest::InFlightCount() == 0 &&
                   engine::Engine::RunningRoutineCount() == 0;
        });
    }

    devserver::HallServer hall_;
    std::unique_ptr<LoginService> service_;
    int hallPort_ = 0;
    FakeHooks hooks_;
    std::vector<std::string> failures_;
    std::vector<std::string> tecLog_;
    std::unique_ptr<engine::Debug::Capture> capture_;
};

// Runs one login for each kind of reply. The normal road is a guest request, a token request and
// then the socket. In the token-only case the login gives up after three token requests and
// reports a failure. The error and nothing cases raise no event, so Settle ends there on the idle
// engine.
TEST_F(LoginManagerTest, EachReplyKind) {
    struct Case {
        const char* name;
        Mode mode;
        size_t guestRequests, tokenRequests;
        bool connects;
        std::string failure;  // "" : no failure event
    } cases[] = {
        {"server address", Mode::Normal, 1, 1, true, ""},
        {"token only", Mode::TokenOnly, 1, 3, false, "登录失败，请稍后重试"},
        {"info", Mode::Info, 1, 0, false, "账号暂时无法登录"},
        {"error", Mode::Error, 1, 0, false, ""},
        {"nothing", Mode::Nothing, 1, 0, false, ""},
        {"bad JSON", Mode::BadJson, 1, 0, false, "登录失败，服务器返回的数据无法识别"},
        {"HTTP failure", Mode::Fail, 1, 0, false, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_->SetMode(c.mode);
        // The service keeps its requests across the cases, so each case counts from here: with two
        // earlier requests, the next case starts at index 2.
        const size_t before = service_->Requests().size();
        failures_.clear();
        hooks_.windows.clear();
        LoginManager::LoginLogic();
        ASSERT_TRUE(Settle(before + c.guestRequests + c.tokenRequests));
        auto reqs = service_->Requests();
        size_t guests = 0, tokens = 0;
        // Whatever is not a guest request is counted as a token request.
        for (size_t i = before; i < reqs.size(); ++i) (reqs[i].path == kGuest ? guests : tokens)++;
        EXPECT_EQ(guests, c.guestRequests);
        EXPECT_EQ(tokens, c.tokenRequests);
        // GetInstance can give null here, which counts as not connected.
        auto* socket = SocketConnect::GetInstance();
        EXPECT_EQ(socket && socket->isConnectSuccess(), c.connects);
        if (c.failure.empty())
            EXPECT_TRUE(failures_.empty()) << failures_.front();
        else
            EXPECT_EQ(failures_, std::vector<std::string>{c.failure});
        if (c.connects) {
            EXPECT_EQ(hooks_.windows, (std::vector<std::pair<std::string, std::string>>{{"NetLoading", "Login"}}));
            auto account = AccountData::Instance();
            EXPECT_EQ(account->IP(), "127.0.0.1");
            EXPECT_EQ(account->Port(), hallPort_);
            EXPECT_EQ(account->UserId(), 10001);
            EXPECT_FALSE(account->AuthorCode().empty());
            ASSERT_FALSE(tecLog_.empty());
            // The first row is the one that connects, so entry 0 of the log, which is not cleared
            // between cases, belongs to it.
            EXPECT_EQ(tecLog_[0], "BILOG_EVENT_SCOKET_START {\"ip\":\"127.0.0.1\",\"port\":" + std::to_string(hallPort_) + "}");
            EXPECT_EQ(hall_.Accepted(), 1);
            // A socket left connected would make Settle return at once in the next case and would
            // break its check that nothing connects.
            socket->DisConnect();
        } else {
            EXPECT_TRUE(hooks_.windows.empty());
        }
    }
}

TEST_F(LoginManagerTest, TimeOutIsAFailedLogin) {
    LoginManager::RequestTimeout = 1;
    service_->SetMode(Mode::Stall);
    LoginManager::LoginLogic();
    ASSERT_TRUE(Settle(1));
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_NE(failures_[0].find("timed out"), std::string::npos) << failures_[0];
    // The service still holds the request although the login has already failed, so the timeout
    // came from the client side.
    EXPECT_EQ(service_->Stalled(), 1);
    service_->ReleaseStalled();
    // The released reply now has five frames to arrive, and it must not raise a second failure.
    Frames(5);
    EXPECT_EQ(failures_.size(), 1u);
}

// Two logins in a row give four requests: guest and token, then guest and token again. The first
// pair shows the fields and their order, and the third request shows that the uuid was kept.
TEST_F(LoginManagerTest, RequestsCarryTheirFieldsInOrderAndTheDeviceKeepsItsUuid) {
    LoginManager::LoginLogic();
    ASSERT_TRUE(Settle(2));
    // Ends the first connection, so the second login starts without a live socket.
    SocketConnect::Instance()->DisConnect();
    LoginManager::LoginLogic();
    // Waits for exactly four requests with none in flight, whether or not the second login has
    // reached the hall server yet.
    ASSERT_TRUE(FramesUntil([&] { return service_->Requests().size() == 4 && engine::WebRequest::InFlightCount() == 0; }));
    auto reqs = service_->Requests();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[0].path, kGuest);
    EXPECT_EQ(Names(reqs[0]), (std::vector<std::string>{"appId", "clientId", "imei", "uuid"}));
    EXPECT_EQ(FieldOf(reqs[0], "appId"), "9999");
    EXPECT_EQ(FieldOf(reqs[0], "clientId"), "android_test_client");
    // The text "null" is sent as the value; the field is not left out or empty.
    EXPECT_EQ(FieldOf(reqs[0], "imei"), "null");
    const std::string uuid = FieldOf(reqs[0], "uuid");
    // regex_match must cover the whole text, so this demands exactly 32 lowercase hex digits.
    EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{32}"))) << uuid;
    EXPECT_EQ(DataStorage::GetString("uuid", ""), uuid);
    EXPECT_EQ(reqs[1].path, kToken);
    EXPECT_EQ(Names(reqs[1]), (std::vector<std::string>{"token", "appId", "clientId", "imei", "uuid"}));
    EXPECT_EQ(FieldOf(reqs[1], "uuid"), uuid);
    EXPECT_EQ(FieldOf(reqs[2], "uuid"), uuid) << "the next guest request sends the same uuid";
}

// After one login the tokens must be found in the secure store, be missing from the plain
// preferences, and appear in no log entry. The uuid, the token sent in the second request and the
// author code are searched for in the log as well.
TEST_F(LoginManagerTest, TokensGoToTheProtectedStoreAndNeverToTheLog) {
    LoginManager::LoginLogic();
    ASSERT_TRUE(Settle(2));
    ASSERT_TRUE(SocketConnect::Instance()->isConnectSuccess());
    const std::string token = DataStorage::GetLoginToken();
    const std::string jwt = DataStorage::GetJwtToken();
    EXPECT_TRUE(token.starts_with("login-")) << token;
    EXPECT_TRUE(jwt.starts_with("jwt-")) << jwt;
    EXPECT_EQ(AccountData::Token(), token);
    EXPECT_EQ(AccountData::getJwtToken(), jwt);
    EXPECT_TRUE(engine::SecureStore::HasKey("LoginToken"));
    EXPECT_TRUE(engine::SecureStore::HasKey("jwttoken"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("LoginToken"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("jwttoken"));

    // The plug-ins get the reply as their login data.
    ASSERT_EQ(hooks_.loginData.size(), 1u);
    EXPECT_EQ(PluginsManagerHook::loginData(), hooks_.loginData[0]);
    EXPECT_NE(hooks_.loginData[0].find("tcpsrv"), std::string::npos);

    const std::string uuid = DataStorage::GetString("uuid", "");
    // Request 1 is the token request, so this is the token the login sent, checked apart from the
    // one it stored in the end.
    const std::string guestToken = FieldOf(service_->Requests()[1], "token");
    const std::string author = AccountData::Instance()->AuthorCode();
    // Without entries the loop below would pass without having checked anything.
    ASSERT_FALSE(capture_->Entries().empty());
    for (const auto& e : capture_->Entries()) {
        // An empty value would make this fail, since find("") returns 0, so a secret that was not
        // set cannot slip through as a pass.
        for (const std::string& secret : {token, jwt, uuid, guestToken, author})
            EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
    }
    EXPECT_TRUE(capture_->Contains("LoginResult------------------"));
    // The parameters are logged without the uuid, though the request itself carries it.
    EXPECT_TRUE(capture_->Contains("param: appID=9999&clientId=android_test_client&imei=null"));

    // Token reads the store at every call.
    DataStorage::SaveLoginToken("changed-elsewhere");
    EXPECT_EQ(AccountData::Token(), "changed-elsewhere");
}

TEST_F(LoginManagerTest, LogoutDisconnectsAndReturnsToTheLoginScreen) {
    LoginManager::LoginLogic();
    ASSERT_TRUE(Settle(2));
    ASSERT_TRUE(SocketConnect::Instance()->isConnectSuccess());
    // Started by hand, so that the logout has a running heartbeat to stop.
    HeartBeat::Instance()->startHeartBeat();
    EXPECT_FALSE(LoginManager::isChangeAccount());
    LoginManager::LogoutLogic();
    EXPECT_TRUE(LoginManager::isChangeAccount());
    EXPECT_EQ(SocketConnect::Instance()->scoketState(), SCOKETSTATE::STATE_DISCONNECT);
    EXPECT_FALSE(HeartBeat::Instance()->IsRunning());
    EXPECT_EQ(hooks_.backToLogin, 1);
}

TEST_F(LoginManagerTest, LoginUrlMustBeHttpsOffLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://login.example.com/", true}, {"HTTPS://login.example.com/", true},
        {"http://127.0.0.1:8080/", true},     {"http://localhost/", true},
        {"http://[::1]:81/", true},           {"http://127.1.2.3/", true},
        {"http://login.example.com/", false}, {"http://127.0.0.1.example.com/", false},
        {"http://user@127.0.0.1/", false},    {"ftp://127.0.0.1/", false},
        {"", false},                          {"https://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LoginManager::IsAllowedLoginUrl(c.url), c.allowed) << c.url;

    // The setter stores a refused URL too, as the last check of this test shows; the refusal comes
    // when a login is tried.
    LoginManager::setLoginUrl(std::string("http://login.example.com/"));
    LoginManager::LoginLogic();
    // No frame is ticked before this, so the failure must be raised within LoginLogic itself, and
    // no request may have been started.
    EXPECT_EQ(failures_.size(), 1u);
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0u);
    EXPECT_TRUE(capture_->Contains(engine::LogType::Error, "https"));

    // A null URL keeps the one there is.
    LoginManager::setLoginUrl(std::nullopt);
    EXPECT_EQ(LoginManager::loginUrl, "http://login.example.com/");
}

// Each target is tried twice, once from the guest request and once from the token request. A 307
// or 308 tells a client to repeat the same method and body at the new address, so following one
// would hand the token to another host. The failure text has to name the host the redirect pointed
// to.
TEST_F(LoginManagerTest, ALoginRedirectIsAFailureNamingItsHostAndIsNeverFollowed) {
    // A second service where the redirects point: it must never see a request.
    LoginService::Options o;
    o.hallPort = hallPort_;
    LoginService elsewhere(o);
    elsewhere.Start();
    struct Case {
        const char* name;
        std::string to;
        int status;
        const char* host;
    } cases[] = {
        {"307 to another loopback service", "http://localhost:" + std::to_string(elsewhere.port()) + "/", 307,
         "localhost"},
        {"302 to another loopback service", elsewhere.url(), 302, "127.0.0.1"},
        {"307 to a plain-http host", "http://login.elsewhere.test/", 307, "login.elsewhere.test"},
        {"308 to an https host", "https://login.elsewhere.test/v4/", 308, "login.elsewhere.test"},
    };
    service_->SetMode(Mode::Redirect);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_->SetRedirect(c.to, c.status);
        failures_.clear();
        const size_t before = service_->Requests().size();
        // Both roads: the guest request and the token request.
        for (bool byToken : {false, true}) {
            failures_.clear();
            // Calls the token request directly, because a guest request that is redirected never
            // gets that far.
            if (byToken) LoginManager::LoginByToken("TOKEN-THAT-MUST-STAY-HOME");
            else LoginManager::LoginLogic();
            // With four requests seen before the case, the guest round waits for five and the
            // token round for six.
            ASSERT_TRUE(Settle(before + 1 + (byToken ? 1 : 0)));
            ASSERT_EQ(failures_.size(), 1u);
            EXPECT_NE(failures_[0].find(c.host), std::string::npos) << failures_[0];
        }
        // Exactly one request per round: the login must not retry after a redirect.
        EXPECT_EQ(service_->Requests().size(), before + 2);
        EXPECT_TRUE(elsewhere.Requests().empty());
        auto* socket = SocketConnect::GetInstance();
        EXPECT_FALSE(socket && socket->isConnectSuccess());
    }
    // Holds over all cases: no redirect may end in a connection to the hall server.
    EXPECT_EQ(hall_.Accepted(), 0);
}

// The card game login goes through the bridge hook with one method name. The rest checks the text
// built for the plug-ins: a missing password becomes "******", a missing mobile becomes "Iphone",
// and userList is left out unless the result has one.
TEST_F(LoginManagerTest, CardGameLoginAndPluginData) {
    LoginManager::Login();
    EXPECT_EQ(hooks_.bridgeCalls, std::vector<std::string>{"DDZDDZMJLogin"});

    nlohmann::json result = {{"userId", 7}, {"jwttoken", "J"}, {"authorCode", "A"}, {"token", "T"}};
    auto data = nlohmann::json::parse(LoginManager::generatePluginData(result));
    // Parsing into plain nlohmann::json sorts the keys, so this compares content alone; the raw
    // text given to the hook is what shows the order.
    EXPECT_EQ(data.dump(), R"({"result":{"authorCode":"A","jwttoken":"J","mobile":"Iphone","token":"T","userId":7,"userPwd":"******"}})");
    // Fields in the order the plug-ins read them.
    EXPECT_EQ(hooks_.loginData.back(),
              R"({"result":{"userId":7,"jwttoken":"J","userPwd":"******","mobile":"Iphone","authorCode":"A","token":"T"}})");
    // A password in the result replaces the "******" and reaches the plug-ins as it is, yet it
    // must not appear in the log.
    result["userPwd"] = "p4ssw0rd-secret";
    result["mobile"] = "13800000000";
    result["userList"] = nlohmann::json::array({1, 2});
    LoginManager::generatePluginData(result);
    EXPECT_EQ(hooks_.loginData.back(),
              R"({"result":{"userId":7,"jwttoken":"J","userPwd":"p4ssw0rd-secret","mobile":"13800000000","authorCode":"A","token":"T","userList":[1,2]}})");
    EXPECT_FALSE(capture_->Contains("p4ssw0rd-secret"));
}

// The native login hands over its result as JSON text, from which the account is filled and the
// socket connected. The user id is given as the text "20002" and must be read as the number 20002.
TEST_F(LoginManagerTest, NativeLoginSuccessConnects) {
    // Set as if an account change were under way, so the check below proves that LoginSuc clears
    // it.
    LoginManager::isChange = true;
    nlohmann::json result = {{"server", "127.0.0.1"}, {"port", hallPort_}, {"userId", "20002"}, {"token", "tok-native"},
                             {"authorCode", "ac-native"}, {"jwttoken", "jwt-native"}, {"userPwd", "pw-native"}};
    LoginManager::LoginSuc(result.dump());
    EXPECT_FALSE(LoginManager::isChangeAccount());
    EXPECT_EQ(AccountData::Instance()->UserId(), 20002);
    EXPECT_EQ(AccountData::Token(), "tok-native");
    // The connection is made over later frames, so it has to be waited for, while the account
    // fields above are checked right after the call.
    ASSERT_TRUE(FramesUntil([] { return SocketConnect::Instance()->isConnectSuccess(); }));
    for (const char* secret : {"tok-native", "ac-native", "jwt-native", "pw-native"})
        EXPECT_FALSE(capture_->Contains(secret)) << secret;
}

}  // namespace
}  // namespace services
