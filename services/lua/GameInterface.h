#pragma once
// The one road from compiled code into the hall's scripts: it keeps seventeen functions of the
// Lua module "Data/GameData", calls them with typed arguments, and forwards a fixed list of bus
// events to them. The socket's "EVENT_TYPE_SOCKET_SUCCESS" makes it send "bind_user"; the
// server's "user_info" reaches the scripts as the Lua event "EVENT_TYPE_SOCKET_SUCCESS" and
// starts the heartbeat. Calls into Lua catch nothing: a missing function or a script error is
// logged here and thrown to the caller (for a bus handler, to the code that raised the event).
// Main thread only.
#include <string>

#include "framework/core/Singleton.h"
#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"

namespace services {

class GameInterface : public framework::Singleton<GameInterface> {
public:
    ~GameInterface() override;

    engine::LuaRef funcShareSuccess;
    engine::LuaRef funcAntiAddictionInfo;
    engine::LuaRef funcAntiAddictionCertification;
    engine::LuaRef funcCreateTips;
    // The spelling of funcReceiveDate is part of the game scripts' interface (their function ReceiveDate); keep it.
    engine::LuaRef funcReceiveDate;
    engine::LuaRef funcSocketClose;
    engine::LuaRef funcEnterHall;
    engine::LuaRef funcLoginFail;
    engine::LuaRef funcLoginError;
    engine::LuaRef funcDispatchEvent;
    engine::LuaRef funcEnterConnectView;
    engine::LuaRef funcClearLuaCacheGObj;
    engine::LuaRef funcTodoTasksLuaCacheGObj;
    engine::LuaRef funcBlackTipGObj;
    engine::LuaRef funcJumpViewShowViewGObj;
    engine::LuaRef funcShowUpViewGObj;
    engine::LuaRef funcInitABOK;

    // Registers the bus listeners, then loads "Data/GameData" on the host's state, fetches the
    // functions and installs DispatchEvent as the windows' event dispatch (WindowScriptsHook).
    // Throws when the module cannot be loaded.
    void Init();
    // Removes the listeners and the dispatch, calls ClearLuaCacheGObj and destroys the single
    // instance.
    void Clear();
    // Removes the listeners and the dispatch, and forgets the functions.
    void ClearLuaFunction();

    // Calls into Lua.
    // The spelling of ReceiveDate is part of the game scripts' interface; keep it.
    void ReceiveDate(const engine::Args& payload);
    void onPayFail(const engine::Args& payload) { ReceiveDate(payload); }
    void createTip(const std::string& tip, double time);
    void SocketClose();
    void EnterHall();
    void LoginError(const std::string& content);
    void LoginFail(const std::string& text);
    void DispatchEvent(const std::string& eventType, const engine::Args& arr = {});
    void EnterConnectView();
    void ClearLuaCacheGObj();
    void TodoTasks(const std::string& text);
    void ShowBlackTip(const std::string& text);
    void JumpViewShowView();
    void funcShowUpView();

    // Bus handlers.
    void ConnectSuccess(const engine::Args& args);
    void Reconnect(const engine::Args& args);
    void UpdateUserInfo(const engine::Args& args);
    void ShareSuccess(const engine::Args& args);
    void ReceiveAntiAddictionInfo(const engine::Args& args);
    void ReceiveAntiAddictionCertification(const engine::Args& args);
    void GetScheme(const engine::Args& args);
    void GetSmsCodeFail(const engine::Args& args);
    void BindPhoneSuccess(const engine::Args& args);
    void BindPhoneFail(const engine::Args& args);
    void IsBindPhoneSuccess(const engine::Args& args);
    void IsBindPhoneFail(const engine::Args& args);
    void initABOK(const engine::Args& args);

    // The "bind_user" parameters, keys in their order (c_version only when UdVersion is JSON
    // with a "version").
    static std::string BindUserParams();
    // The device facts "bind_user" carries.
    static inline std::string deviceModel = "headless";
    static inline std::string operatingSystem = "Linux";

private:
    void Call(const engine::LuaRef& fn, const char* name, const engine::Args& args);
};

}  // namespace services
