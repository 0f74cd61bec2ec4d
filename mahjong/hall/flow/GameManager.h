#pragma once
// Carries the hall from loading through login into the hall scene. StartUp listens to its bus
// events, registers the four states and raises "GAME_STATE_CHANGE" with LOADING; every state
// change goes through that event (the scripts may raise it too, with the state as a number).
//
//   LOADING     preloads; when done: LOADINGEND, then the scripts' "InitLuaLocalData"
//   LOADINGEND  analytics, then LOGIN at once, then isLoadIngEnd
//   LOGIN       listens to "user_info" and the login failures, asks for the login
//   HALL        locks the socket's delivery, loads the scene "Hall"
//
// A preload that fails leaves the machine in LOADING with the failure logged and raised as
// "PreloadingFailed". The native login result is passed on to the login as it is; what reaches
// the log or analytics of it carries no token values. Main thread only.
#include <string>

#include "framework/core/Singleton.h"
#include "framework/fsm/GameStates.h"
#include "framework/fsm/StateMachine.h"
#include "platform/core/Value.h"

namespace mahjong {

class GameManager : public framework::Singleton<GameManager> {
public:
    static constexpr const char* kHallScene = "Hall";

    GameManager();
    ~GameManager() override;

    void StartUp();
    void ChangeScene(const std::string& scenename, bool isfromPlugin);
    framework::StateMachine<GameManager>& StateMachine() { return _stateMachine; }
    bool IsInState(framework::GameStates s) const { return _stateMachine.IsInState(static_cast<int>(s)); }

    std::string game_running_time = "0";
    bool isLoadIngEnd = false;

    // Bus listeners.
    void onChangeState(const engine::Args& args);
    void LoginSuc(const engine::Args& args);
    void EnterHall(const engine::Args& args);
    void AppSwitchBack(const engine::Args& args);
    void OnAIHelpMessageCount(const engine::Args& args);

    // Raises "GAME_STATE_CHANGE" with the state.
    static void RaiseState(framework::GameStates s);

private:
    framework::StateMachine<GameManager> _stateMachine{this};
    bool started_ = false;
};

class StateLoading : public framework::State<GameManager> {
public:
    bool PreEnterCheck(const engine::Value&) override { return true; }
    void OnEnter(const engine::Value&) override;
    void Update() override {}
    void OnExit(const engine::Value&) override {}
};

class StateLoadingEnd : public framework::State<GameManager> {
public:
    bool PreEnterCheck(const engine::Value&) override { return true; }
    void OnEnter(const engine::Value&) override;
    void Update() override {}
    void OnExit(const engine::Value&) override {}
};

class StateLogin : public framework::State<GameManager> {
public:
    bool PreEnterCheck(const engine::Value&) override { return true; }
    void OnEnter(const engine::Value&) override;
    void Update() override {}
    void OnExit(const engine::Value&) override;

    void UpdateUserInfo(const engine::Args& args);
    void onLoginFail(const engine::Args& args);
    void onLoginFail1(const engine::Args& args);
    void onEnter();
};

class StateHall : public framework::State<GameManager> {
public:
    bool PreEnterCheck(const engine::Value&) override { return true; }
    void OnEnter(const engine::Value&) override;
    void Update() override {}
    void OnExit(const engine::Value&) override {}
};

}  // namespace mahjong
