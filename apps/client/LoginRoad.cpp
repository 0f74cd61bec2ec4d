// The login road: log in as a guest at the login service (or the embedded stand-in service and
// hall server), connect the hall socket to the server of the reply, bind the user as the hall
// scripts do, keep the heartbeat for a while, print every step. Always on the real clock.
#include <memory>
#include <mutex>
#include <utility>
#include <nlohmann/json.hpp>

#include "apps/client/Console.h"
#include "apps/client/HallScriptsStep.h"
#include "apps/client/HallStartStep.h"
#include "apps/client/HallWindowStep.h"
#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "apps/client/SetupError.h"
#include "apps/client/WaitProgress.h"
#include "apps/devserver/HallServer.h"
#include "apps/devserver/LoginService.h"
#include "apps/client/ChaosHooks.h"
#include "framework/hooks/UIManagerHook.h"
#include "framework/logging/MJDebug.h"
#include "framework/timers/Timer.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "services/account/AccountData.h"
#include "services/account/LoginManager.h"
#include "services/analytics/GaManager.h"
#include "services/config/MjConfigs.h"
#include "services/hooks/PluginsManagerHook.h"
#include "services/net/HeartBeat.h"
#include "services/net/SocketConnect.h"
#include "services/web/Http.h"

namespace client {

using services::LoginManager;

namespace {
constexpr double kLoginBudgetSeconds = 45;  // two requests of 10 s, a connect and its retry
constexpr double kWindowBudgetSeconds = 5;  // templates come from the local package
}  // namespace

namespace {

// The road up to its clean-up, which its scopes run on the way out.
int Road(const RunOptions& options, const LoginOptions& login) {
    if (!login.loginUrl.empty() && !LoginManager::IsAllowedLoginUrl(login.loginUrl))
        throw SetupError("--login-url must be https (http only on a loopback host), got \"" +
                         std::string(services::Http::UrlForLog(login.loginUrl)) + "\"");

    // Declared in the reverse of their clean-up, which runs on every way out: the connection
    // first, then the windows, the scripts, the listeners, the client, the hooks, the account
    // and the stand-in servers.
    std::unique_ptr<devserver::HallServer> hall;
    std::unique_ptr<devserver::LoginService> service;
    ChaosAttachment chaosHall, chaosLogin;
    struct Scope {
        ~Scope() {
            framework::UIManagerHook::Reset();
            services::PluginsManagerHook::Reset();
            services::GaManager::Reset();
            services::AccountData::DestorySingle();
        }
    } scope;
    ClientSession client;

    std::string url = login.loginUrl;
    if (url.empty()) {
        hall = std::make_unique<devserver::HallServer>();
        devserver::LoginService::Options o;
        o.hallPort = hall->Start();
        service = std::make_unique<devserver::LoginService>(o);
        service->Start();
        chaosHall = ChaosHooks::Attach(*hall);
        chaosLogin = ChaosHooks::Attach(*service);
        url = service->url();
        Step("embedded hall server on 127.0.0.1:" + std::to_string(o.hallPort) + ", login service at " + url);
    }
    LoginManager::setLoginUrl(url);

    // Stand-ins of the higher layers the login hands over to.
    framework::UIManagerHook::Install([](const std::string& name, const engine::Value& param, int key) {
        Step("window " + name + " opened with \"" + param.ToString() + "\" on camera " + std::to_string(key));
    });
    services::PluginsManagerHook::Install(
        [](const std::string& data) { Step("plug-in login data ready (" + std::to_string(data.size()) + " bytes)"); });
    services::GaManager::InstallTecLogSink([](const std::string& e, const std::optional<std::string>& obj, const auto&) {
        Step("analytics " + e + " " + obj.value_or(""));
    });

    auto account = services::AccountData::Instance();
    auto* socket = services::SocketConnect::Instance();
    auto* beat = services::HeartBeat::Instance();
    beat->Init();

    std::string failure;  // what ended the login, once it failed
    std::mutex failureLock;
    std::string loggedFailure;
    const Console::Claim loginLines("LoginResult: "), urlLines("login: ");
    HallSocketWatch watch;
    RoadListeners on;
    struct LogWatch {
        int id;
        ~LogWatch() { engine::Debug::RemoveLogCallback(id); }
    } listeners{0};
    // A reply the login drops (refused, empty) ends the login as surely as a failure event:
    // its log line says why, and the road ends at once with it.
    listeners.id = engine::Debug::AddLogCallback([&](engine::LogType type, const std::string& line, const std::string&) {
        if (type == engine::LogType::Info) return;
        const std::string_view text = Console::StripLoggerPrefix(line);
        if (!text.starts_with("LoginResult: ") && !text.starts_with("login: ")) return;
        std::lock_guard g(failureLock);
        if (loggedFailure.empty()) loggedFailure = std::string(text.substr(text.find(": ") + 2));
    });

    HallScriptsStep scripts;
    HallWindowStep windows;
    struct Connection {
        services::SocketConnect* socket;
        services::HeartBeat* beat;
        ~Connection() {
            const bool tried = socket->scoketState() != services::SCOKETSTATE::STATE_NONE;
            beat->StopHeartBeat();
            socket->DisConnect();
            if (tried) Step("disconnected");
        }
    } connection{socket, beat};

    on.On(LoginManager::LoginFailedEvent, [&](const engine::Args& a) {
        failure = a.empty() ? std::string("no reason given") : a[0].ToString();
        Step(std::string("event ") + LoginManager::LoginFailedEvent + ": " + failure);
    });
    on.On("EVENT_TYPE_SOCKET_SUCCESS", [&](const engine::Args&) {
        watch.open = true;
        Step("event EVENT_TYPE_SOCKET_SUCCESS: logged in as user " + std::to_string(account->UserId()) +
             ", connected to " + account->IP() + ":" + std::to_string(account->Port()) +
             (login.hallScripts.empty() ? "; sending bind_user" : "; the hall scripts' callbacks send bind_user"));
        if (!login.hallScripts.empty()) return;
        SendBindUser(*account);
    });
    watch.Listen(on, beat);

    auto logIn = [url] {
        Step("logging in as a guest at " + std::string(services::Http::UrlForLog(url)));
        LoginManager::LoginLogic();
    };
    // With the hall's scripts, the hall's own start-up logs in from its login state.
    std::unique_ptr<HallStartStep> hallStart;
    if (!login.hallScripts.empty()) {
        if (!scripts.Open(login.hallScripts)) return kExitFailed;
        hallStart = std::make_unique<HallStartStep>(logIn);
    } else {
        logIn();
    }

    FrameDriver driver(OnTheRealClock(options));
    WaitProgress waiting("the login and user_info", kLoginBudgetSeconds);
    driver.RunUntil(FrameDriver::FramesIn(kLoginBudgetSeconds), [&] {
        waiting.Tick();
        if (failure.empty()) {
            std::lock_guard g(failureLock);
            failure = loggedFailure;
        }
        // The hall's scripts start once their package is open and enter the hall's start-up,
        // which preloads and then logs in; scripts that do not enter it are logged in for.
        if (hallStart && !scripts.started() && scripts.Ready() && scripts.Start()) {
            hallStart->AssetsReady();
            if (!hallStart->Started()) logIn();
        }
        if (hallStart && failure.empty()) failure = hallStart->failure();
        return watch.bound || !failure.empty() || scripts.Failed();
    });
    if (Interrupt::Requested()) return kExitFailed;
    if (!failure.empty()) {
        std::fprintf(stderr, "client: the login failed: %s\n", Console::Shorten(failure).c_str());
        return kExitFailed;
    }
    if (scripts.Failed()) return kExitFailed;
    if (!watch.bound) {
        std::fprintf(stderr, "client: no user_info within %.0f s of the login\n", kLoginBudgetSeconds);
        return kExitFailed;
    }
    // The first "user_info" moves the hall's start-up to its hall state within the same event.
    if (hallStart && hallStart->Started() && !hallStart->InHall()) {
        std::fprintf(stderr, "client: the hall's start-up did not reach the hall state on user_info\n");
        return kExitFailed;
    }
    if (scripts.started()) {
        if (!scripts.UserInfoReachedScripts()) {
            std::fprintf(stderr, "client: user_info did not reach the hall scripts\n");
            return kExitFailed;
        }
        Step("hall scripts: user_info reached Data/GameData as EVENT_TYPE_SOCKET_SUCCESS");
        // With the hall's scripts running, the hall's first windows open as after a login.
        windows.Open();
        WaitProgress windowWait("the hall's windows", kWindowBudgetSeconds);
        driver.RunUntil(FrameDriver::FramesIn(kWindowBudgetSeconds), [&] {
            windowWait.Tick();
            return windows.Arrived();
        });
        if (Interrupt::Requested()) return kExitFailed;
        if (!windows.Arrived()) {
            std::fprintf(stderr, "client: the hall's windows did not arrive within %.0f s\n", kWindowBudgetSeconds);
            return kExitFailed;
        }
        Step("window stack:");
        for (const auto& line : windows.StackLines()) Step("  " + line);
    }
    return watch.KeepHeartbeat(driver, login.seconds);
}

}  // namespace

int RunLoginRoad(const RunOptions& options, const LoginOptions& login) {
    const int rc = Road(options, login);
    if (rc == kExitDone) Step("road completed");
    return rc;
}

}  // namespace client
