// The login road: log in as a guest at the login service (or the embedded stand-in service and
// hall server), connect the hall socket to the server of the reply, bind the user as the hall
// scripts do, keep the heartbeat for a while, print every step. Always on the real clock.
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/client/HallScriptsStep.h"
#include "apps/client/HallWindowStep.h"
#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "apps/devserver/HallServer.h"
#include "apps/devserver/LoginService.h"
#include "framework/events/Notification.h"
#include "framework/hooks/UIManagerHook.h"
#include "framework/logging/MJDebug.h"
#include "framework/timers/Timer.h"
#include "platform/codec/JsonLimits.h"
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

using framework::Callback;
using framework::Notification;
using services::LoginManager;

namespace {
constexpr double kLoginBudgetSeconds = 45;  // two requests of 10 s, a connect and its retry
constexpr double kWindowBudgetSeconds = 5;  // templates come from the local package
int Frames(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }
}  // namespace

int RunLoginRoad(const RunOptions& options, const LoginOptions& login) {
    if (!StartClient()) return 2;

    std::string url = login.loginUrl;
    std::unique_ptr<devserver::HallServer> hall;
    std::unique_ptr<devserver::LoginService> service;
    if (url.empty()) {
        hall = std::make_unique<devserver::HallServer>();
        devserver::LoginService::Options o;
        o.hallPort = hall->Start();
        service = std::make_unique<devserver::LoginService>(o);
        service->Start();
        url = service->url();
        Step("embedded hall server on 127.0.0.1:" + std::to_string(o.hallPort) + ", login service at " + url);
    }
    if (!LoginManager::IsAllowedLoginUrl(url)) {
        std::fprintf(stderr, "client: --login-url must be https (http only on a loopback host), got \"%s\"\n",
                     std::string(services::Http::UrlForLog(url)).c_str());
        return 2;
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

    static int owner;
    bool failed = false, bound = false;
    int heartbeatReplies = 0;
    auto on = [](const char* name, std::function<void(const engine::Args&)> fn) {
        Notification::Listen(name, Callback::Anonymous(std::move(fn)), &owner);
    };
    on(LoginManager::LoginFailedEvent, [&](const engine::Args& a) {
        failed = true;
        Step(std::string("event ") + LoginManager::LoginFailedEvent + ": " + (a.empty() ? "" : a[0].ToString()));
    });
    on("EVENT_TYPE_SOCKET_SUCCESS", [&](const engine::Args&) {
        Step("event EVENT_TYPE_SOCKET_SUCCESS: logged in as user " + std::to_string(account->UserId()) +
             ", connected to " + account->IP() + ":" + std::to_string(account->Port()) +
             (login.hallScripts.empty() ? "; sending bind_user" : "; the hall scripts' callbacks send bind_user"));
        if (!login.hallScripts.empty()) return;
        SendBindUser(*account);
    });
    on("user_info", [&](const engine::Args&) {
        bound = true;
        Step("event user_info: bound; heartbeat started");
        beat->startHeartBeat();
    });
    on("RawMsg", [&](const engine::Args& a) {
        const std::string& text = RawMessageText(a);
        if (text.size() <= kWholeMessageLine && MessageCmd(text) == "heart_beat") ++heartbeatReplies;
    });
    on("SocketClose", [](const engine::Args&) { Step("event SocketClose"); });

    HallScriptsStep scripts;
    if (!login.hallScripts.empty()) scripts.Open(login.hallScripts);
    Step("logging in as a guest at " + std::string(services::Http::UrlForLog(url)));
    LoginManager::LoginLogic();

    RunOptions realClock = options;
    realClock.fast = false;
    FrameDriver driver(realClock);
    auto pump = [] {
        Notification::Update();
        framework::Timer::Update();
    };
    driver.RunUntil(Frames(kLoginBudgetSeconds), [&] {
        pump();
        // The login has filled the account: the hall's scripts start before the connection is
        // announced.
        if (!login.hallScripts.empty() && !scripts.started() && account->UserId() != 0 && scripts.Ready()) scripts.Start();
        return bound || failed || scripts.Failed();
    });
    if (scripts.started() && bound) {
        if (scripts.UserInfoReachedScripts()) Step("hall scripts: user_info reached Data/GameData as EVENT_TYPE_SOCKET_SUCCESS");
        else {
            std::fprintf(stderr, "client: user_info did not reach the hall scripts\n");
            bound = false;
        }
    }
    // With the hall's scripts running, the hall's first windows open as after a login.
    HallWindowStep windows;
    if (scripts.started() && bound) {
        windows.Open();
        driver.RunUntil(Frames(kWindowBudgetSeconds), [&] {
            pump();
            return windows.Arrived();
        });
        if (windows.Arrived()) {
            Step("window stack:");
            for (const auto& line : windows.StackLines()) Step("  " + line);
        } else {
            std::fprintf(stderr, "client: the hall's windows did not arrive within %.0f s\n", kWindowBudgetSeconds);
            bound = false;
        }
    }
    if (bound) {
        for (int i = 0; i < Frames(login.seconds); ++i) {
            driver.Frame();
            pump();
        }
        Step("kept the heartbeat for " + std::to_string(login.seconds).substr(0, 5) + " s: " +
             std::to_string(heartbeatReplies) + " heartbeat replies");
    } else if (!failed) {
        std::fprintf(stderr, "client: no user_info within %.0f s of the login\n", kLoginBudgetSeconds);
    }

    beat->StopHeartBeat();
    socket->DisConnect();
    Step("disconnected");
    windows.Close();
    if (scripts.started()) scripts.Stop();
    Notification::RemoveAll(&owner);
    StopClient();
    framework::UIManagerHook::Reset();
    services::PluginsManagerHook::Reset();
    services::GaManager::Reset();
    services::AccountData::DestorySingle();
    if (service) service->Stop();
    if (hall) hall->Stop();
    if (!bound) {
        std::fprintf(stderr, "client: %s\n", failed ? "the login failed" : "the hall connection failed");
        return 1;
    }
    Step("road completed");
    return 0;
}

}  // namespace client
