/*
 * Drives the hall's start as a chain of states: loading, loading end, login, hall. A state does
 * not switch the machine itself; it raises GAME_STATE_CHANGE, and onChangeState reads the number
 * and makes the change. StartUp must therefore run first, since it adds that listener and
 * registers the states. Work outside the flow, such as windows, scenes, audio and login, goes
 * through the functions of HallHost.
 */
#include "mahjong/hall/flow/GameManager.h"

#include <cmath>
#include <memory>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "mahjong/hall/flow/HallHost.h"
#include "mahjong/hall/flow/Preloading.h"
#include "services/account/LoginManager.h"

namespace mahjong {

using framework::Callback;
using framework::GameStates;
using framework::Notification;

namespace {

constexpr const char* kGameStateChange = "GAME_STATE_CHANGE";

// Uses the first argument alone. No arguments give an empty text, so callers need no check of
// their own.
std::string TextOf(const engine::Args& args) {
    if (args.empty()) return {};
    return args.front().isString() ? args.front().AsString() : args.front().ToString();
}

// The state in an event's first argument: a number (the scripts send numbers) or its text.
std::optional<int> StateOf(const engine::Args& args) {
    if (args.empty()) return std::nullopt;
    const auto& v = args.front();
    if (v.isNumber()) {
        double d = v.AsDouble();
        // The bound keeps the cast inside the range of int, and the floor test refuses fractions:
        // 2.0 gives 2, 2.5 gives no state.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9) return static_cast<int>(d);
        return std::nullopt;
    }
    if (v.isString()) {
        try {
            // stoi stops at the first character it cannot use, so the count must reach the end of
            // the text: "3" gives 3, "3x" is refused with one of two characters used. Empty text
            // or a number too large throws and ends as no state.
            size_t used = 0;
            int n = std::stoi(v.AsString(), &used);
            if (used == v.AsString().size()) return n;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

}  // namespace

GameManager::GameManager() = default;
// The listeners are bound to this raw pointer, so they must be gone before the object is. The
// machine is a member and still exists while this body runs.
GameManager::~GameManager() {
    Notification::RemoveAll(this);
    // The current state's own listeners (the login state's) go with the machine.
    if (auto* state = _stateMachine.CurrentState()) Notification::RemoveAll(state);
}

// Sent as a number, the form StateOf tests first.
void GameManager::RaiseState(GameStates s) { Notification::Trigger(kGameStateChange, {engine::Value(static_cast<int64_t>(s))}); }

// A second call adds no listeners, which would otherwise run each handler twice, but it does raise
// LOADING again.
void GameManager::StartUp() {
    if (!started_) {
        started_ = true;
        Notification::Listen("native_login_success", Callback::Bind(this, &GameManager::LoginSuc), this);
        Notification::Listen("native_switch_back", Callback::Bind(this, &GameManager::AppSwitchBack), this);
        Notification::Listen("EnterHall", Callback::Bind(this, &GameManager::EnterHall), this);
        Notification::Listen(kGameStateChange, Callback::Bind(this, &GameManager::onChangeState), this);
        Notification::Listen("AIHELP_MESSAGE_COUNT_CHANGE", Callback::Bind(this, &GameManager::OnAIHelpMessageCount), this);
        _stateMachine.RegistState(std::make_shared<StateLoading>(), static_cast<int>(GameStates::LOADING));
        _stateMachine.RegistState(std::make_shared<StateLoadingEnd>(), static_cast<int>(GameStates::LOADINGEND));
        _stateMachine.RegistState(std::make_shared<StateLogin>(), static_cast<int>(GameStates::LOGIN));
        _stateMachine.RegistState(std::make_shared<StateHall>(), static_cast<int>(GameStates::HALL));
    }
    // Comes after the block above because the event needs both its listener and the registered
    // state to take effect.
    RaiseState(GameStates::LOADING);
}

// An event without a readable state is logged and leaves the machine where it is.
void GameManager::onChangeState(const engine::Args& args) {
    auto state = StateOf(args);
    if (!state) {
        framework::MJDebug::LogError("GAME_STATE_CHANGE without a state: {0}", {engine::Value(TextOf(args))});
        return;
    }
    _stateMachine.ChangeState(*state);
}

void GameManager::LoginSuc(const engine::Args& args) {
    const std::string text = TextOf(args);
    // The result may carry session tokens: analytics gets it with their values left out.
    HallHost::Get().sendTecLog("BILOG_EVENT_LOGIN_SUC", services::LoginManager::RedactForLog(text));
    // Unlike the analytics call, this passes the text on unredacted.
    HallHost::Get().loginSuc(text);
}

void GameManager::EnterHall(const engine::Args&) { HallHost::Get().enterHall(); }
void GameManager::AppSwitchBack(const engine::Args&) { HallHost::Get().flushLog(); }

// Forwards at most the first argument. An event without arguments is still dispatched, with an
// empty list.
void GameManager::OnAIHelpMessageCount(const engine::Args& args) {
    engine::Args out;
    if (!args.empty()) out.push_back(args.front());
    HallHost::Get().dispatchEvent("AIHELP_MESSAGE_COUNT_CHANGE", out);
}

// Windows stay open when the change comes from a plugin. The scene load is requested last, after
// the audio and window calls.
void GameManager::ChangeScene(const std::string& scenename, bool isfromPlugin) {
    auto& host = HallHost::Get();
    if (scenename == kHallScene) host.changeAudio(1);
    if (!isfromPlugin) host.destroyWindows();
    host.stopBgAudio();
    host.loadScene(scenename);
}

// The completion captures nothing, so it does not depend on this state still existing. It raises
// the next state before it tells the scripts to set up their local data.
void StateLoading::OnEnter(const engine::Value&) {
    Preloading::Instance()->StarPreloading(
        [] {
            GameManager::RaiseState(GameStates::LOADINGEND);
            HallHost::Get().dispatchEvent("InitLuaLocalData", {engine::Value(std::string())});
        },
        std::nullopt);
}

void StateLoadingEnd::OnEnter(const engine::Value&) {
    HallHost::Get().sendTecLog("BILOG_EVENT_MAIN_LOADING_END", std::nullopt);
    GameManager::RaiseState(GameStates::LOGIN);
    // Set after LOGIN is raised, so code that runs during that event still sees the old value.
    _owner->isLoadIngEnd = true;
}

// The listeners are added before login is called, so that an answer arriving during the call is
// not missed.
void StateLogin::OnEnter(const engine::Value&) {
    framework::MJDebug::Log("游戏状态 -- StateLogin");
    Notification::Listen("user_info", Callback::Bind(this, &StateLogin::UpdateUserInfo), this);
    Notification::Listen("native_login_failed", Callback::Bind(this, &StateLogin::onLoginFail), this);
    Notification::Listen("NATIVE_LOGIN_FAILED_1", Callback::Bind(this, &StateLogin::onLoginFail1), this);
    // The login's completion (onEnter) is not called by the login; the window opens on failure.
    HallHost::Get().login();
}

// Without this, entering the login state a second time would add the same listeners again and
// handle each event twice.
void StateLogin::OnExit(const engine::Value&) { Notification::RemoveAll(this); }

void StateLogin::onEnter() {
    HallHost::Get().openUI("LoginView", [] { HallHost::Get().clearMainCanvas(); });
}

// The cleanup sits in the callback given to openUI, so its timing follows the window and not the
// return of this function.
void StateLogin::onLoginFail(const engine::Args&) {
    HallHost::Get().openUI("LoginView", [] {
        HallHost::Get().closeUI("NetLoading");
        HallHost::Get().clearMainCanvas();
    });
}

// Does everything the plain failure does, then hands the event's text to the host, empty if it
// came without arguments.
void StateLogin::onLoginFail1(const engine::Args& args) {
    onLoginFail(args);
    HallHost::Get().loginFail(TextOf(args));
}

// The arrival of the event is the signal; its content is not looked at here.
void StateLogin::UpdateUserInfo(const engine::Args&) { GameManager::RaiseState(GameStates::HALL); }

// The socket lock is set before the plugin resources and the scene change, and this method does
// not release it. Passing false makes ChangeScene destroy the open windows, and the hall's scene
// name makes it switch the audio as well.
void StateHall::OnEnter(const engine::Value&) {
    auto& host = HallHost::Get();
    host.setSocketLock(true);
    framework::MJDebug::Log("开始app ---->开始切换到Hall----------------------start = " + _owner->game_running_time +
                            "  end = " + host.localTime());
    host.pluginsInitRes();
    _owner->ChangeScene(GameManager::kHallScene, false);
}

}  // namespace mahjong
