#include "services/lua/GameInterface.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "framework/events/Notification.h"
#include "framework/hooks/WindowScriptsHook.h"
#include "framework/logging/LogMask.h"
#include "framework/logging/MJDebug.h"
#include "platform/codec/JsonLimits.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/account/AccountData.h"
#include "services/lua/LuaManager.h"
#include "services/net/HeartBeat.h"
#include "services/net/JsonRequestData.h"

namespace services {

using framework::Callback;
using framework::Notification;

namespace {
std::string PayloadText(const engine::Args& args) { return args.empty() ? std::string() : args[0].ToString(); }
}  // namespace

GameInterface::~GameInterface() { Notification::RemoveAll(this); }

void GameInterface::Init() {
    using H = void (GameInterface::*)(const engine::Args&);
    const std::pair<const char*, H> events[] = {
        {"EVENT_TYPE_SOCKET_SUCCESS", &GameInterface::ConnectSuccess},
        {"MSG_NET_RECONNECTED", &GameInterface::Reconnect},
        {"user_info", &GameInterface::UpdateUserInfo},
        {"native_share_success", &GameInterface::ShareSuccess},
        {"native_antiAddiction_info", &GameInterface::ReceiveAntiAddictionInfo},
        {"native_antiAddiction_certification", &GameInterface::ReceiveAntiAddictionCertification},
        {"native_pay_failed", &GameInterface::ReceiveDate},
        {"native_login_failed", &GameInterface::ReceiveDate},
        {"schemeStr", &GameInterface::GetScheme},
        {"sdk_logout_success", &GameInterface::ReceiveDate},
        {"buy_cancel_ret", &GameInterface::ReceiveDate},
        {"native_smscode_failed", &GameInterface::GetSmsCodeFail},
        {"native_bind_phone_success", &GameInterface::BindPhoneSuccess},
        {"native_bind_phone_fail", &GameInterface::BindPhoneFail},
        {"native_isbind_phone_success", &GameInterface::IsBindPhoneSuccess},
        {"native_isbind_phone_fail", &GameInterface::IsBindPhoneFail},
        {"InitAssetBundleOk", &GameInterface::initABOK},
    };
    for (const auto& [name, handler] : events) Notification::Listen(name, Callback::Bind(this, handler), this);

    auto& manager = *LuaManager::Instance();
    if (!manager.lua) throw std::logic_error("GameInterface: the Lua state is not started");
    engine::LuaRef module = engine::LuaRef::FromValue(manager.lua->Require("Data/GameData"));
    if (!module.isTable()) throw std::runtime_error("GameInterface: Data/GameData is not a table");
    const std::pair<engine::LuaRef*, const char*> functions[] = {
        {&funcShareSuccess, "ShareSuccess"},
        {&funcAntiAddictionInfo, "AntiAddictionInfo"},
        {&funcAntiAddictionCertification, "AntiAddictionCertification"},
        {&funcCreateTips, "CreateTips"},
        {&funcReceiveDate, "ReceiveDate"},
        {&funcSocketClose, "SocketClose"},
        {&funcEnterHall, "EnterHall"},
        {&funcLoginFail, "LoginFail"},
        {&funcLoginError, "LoginError"},
        {&funcDispatchEvent, "DispatchEvent"},
        {&funcEnterConnectView, "EnterConnectView"},
        {&funcClearLuaCacheGObj, "ClearMJLuaCacheGObj"},
        {&funcTodoTasksLuaCacheGObj, "TodoTasks"},
        {&funcBlackTipGObj, "ShowBlackTip"},
        {&funcJumpViewShowViewGObj, "JumpViewShowView"},
        {&funcShowUpViewGObj, "funcShowUpView"},
        {&funcInitABOK, "initABOK"},
    };
    for (const auto& [field, name] : functions) *field = module.Get(name);
    // The window manager's state events reach the scripts through this dispatch.
    framework::WindowScriptsHook::InstallDispatch(
        [](const std::string& eventType, const engine::Args& args) { Instance()->DispatchEvent(eventType, args); });
}

void GameInterface::Clear() {
    Notification::RemoveAll(this);
    framework::WindowScriptsHook::InstallDispatch(nullptr);
    ClearLuaCacheGObj();
    DestorySingle();
}

void GameInterface::ClearLuaFunction() {
    Notification::RemoveAll(this);
    framework::WindowScriptsHook::InstallDispatch(nullptr);
    for (auto* f : {&funcShareSuccess, &funcAntiAddictionInfo, &funcAntiAddictionCertification, &funcCreateTips,
                    &funcReceiveDate, &funcSocketClose, &funcEnterHall, &funcLoginFail, &funcLoginError,
                    &funcDispatchEvent, &funcEnterConnectView, &funcClearLuaCacheGObj, &funcTodoTasksLuaCacheGObj,
                    &funcBlackTipGObj, &funcJumpViewShowViewGObj, &funcShowUpViewGObj, &funcInitABOK})
        f->reset();
}

void GameInterface::Call(const engine::LuaRef& fn, const char* name, const engine::Args& args) {
    // Reported once, by the exception: the caller decides whether it is logged.
    if (!fn) throw std::runtime_error(std::string("GameInterface: Data/GameData defines no function ") + name);
    try {
        fn.Call(args);
    } catch (const engine::LuaError& e) {
        throw engine::LuaError(std::string("Lua ") + name + " failed: " + e.what());
    }
}

void GameInterface::ReceiveDate(const engine::Args& payload) { Call(funcReceiveDate, "ReceiveDate", {PayloadText(payload)}); }
void GameInterface::createTip(const std::string& tip, double time) { Call(funcCreateTips, "CreateTips", {tip, time}); }
void GameInterface::SocketClose() { Call(funcSocketClose, "SocketClose", {}); }
void GameInterface::EnterHall() { Call(funcEnterHall, "EnterHall", {}); }
void GameInterface::LoginError(const std::string& content) { Call(funcLoginError, "LoginError", {content}); }
void GameInterface::LoginFail(const std::string& text) { Call(funcLoginFail, "LoginFail", {text}); }
// The busiest road into the scripts: the arguments go onto the Lua stack as they are, with the
// event type in front, without a copy of them.
void GameInterface::DispatchEvent(const std::string& eventType, const engine::Args& arr) {
    if (!funcDispatchEvent) Call(funcDispatchEvent, "DispatchEvent", {});  // reports the missing function
    try {
        funcDispatchEvent.CallDiscarding(eventType, arr);
    } catch (const engine::LuaError& e) {
        // Reported once, by the exception, as Call does.
        throw engine::LuaError(std::string("Lua DispatchEvent failed: ") + e.what());
    }
}
void GameInterface::EnterConnectView() { Call(funcEnterConnectView, "EnterConnectView", {}); }
void GameInterface::ClearLuaCacheGObj() { Call(funcClearLuaCacheGObj, "ClearMJLuaCacheGObj", {}); }
void GameInterface::TodoTasks(const std::string& text) { Call(funcTodoTasksLuaCacheGObj, "TodoTasks", {text}); }
void GameInterface::ShowBlackTip(const std::string& text) { Call(funcBlackTipGObj, "ShowBlackTip", {text}); }
void GameInterface::JumpViewShowView() { Call(funcJumpViewShowViewGObj, "JumpViewShowView", {}); }
void GameInterface::funcShowUpView() { Call(funcShowUpViewGObj, "funcShowUpView", {}); }

std::string GameInterface::BindUserParams() {
    nlohmann::ordered_json p;
    p["authorCode"] = AccountData::Instance()->AuthorCode();
    if (!Configs::UdVersion.empty()) {
        // A local version text that is not JSON leaves the version out instead of failing the bind.
        std::string error;
        auto v = engine::ParseJson<nlohmann::ordered_json>(Configs::UdVersion, &error);
        if (v.is_discarded())
            framework::MJDebug::LogWarning("UdVersion is not JSON ({0}); bind_user goes without c_version", {error});
        else if (v.is_object() && v.contains("version"))
            p["c_version"] = v["version"];
    }
    p["mobile_model"] = deviceModel;
    p["mobile_system"] = operatingSystem;
    p["channel_id"] = MjConfigs::LoginType;
    return p.dump();
}

void GameInterface::ConnectSuccess(const engine::Args&) {
    const std::string params = BindUserParams();
    framework::MJDebug::Log("bind_user {0}", {framework::LogMask::MaskJsonFields(params, {"authorCode"})});
    JsonRequestData::SendMsg("bind_user", nlohmann::ordered_json::parse(params));
}

void GameInterface::Reconnect(const engine::Args&) {
    EnterConnectView();
    DispatchEvent("MSG_NET_RECONNECTED");
}

void GameInterface::UpdateUserInfo(const engine::Args&) {
    DispatchEvent("EVENT_TYPE_SOCKET_SUCCESS");
    HeartBeat::Instance()->startHeartBeat();
}

void GameInterface::ShareSuccess(const engine::Args& args) { Call(funcShareSuccess, "ShareSuccess", {PayloadText(args)}); }
void GameInterface::ReceiveAntiAddictionInfo(const engine::Args& args) {
    Call(funcAntiAddictionInfo, "AntiAddictionInfo", {PayloadText(args)});
    DispatchEvent("ShowAntiAddiction", {"AntiAddictionInfo"});
}
void GameInterface::ReceiveAntiAddictionCertification(const engine::Args& args) {
    Call(funcAntiAddictionCertification, "AntiAddictionCertification", {PayloadText(args)});
}
void GameInterface::GetScheme(const engine::Args& args) { DispatchEvent("schemeStr", {PayloadText(args)}); }
void GameInterface::GetSmsCodeFail(const engine::Args& args) { DispatchEvent("native_smscode_failed", {PayloadText(args)}); }
void GameInterface::BindPhoneSuccess(const engine::Args& args) { DispatchEvent("native_bind_phone_success", {PayloadText(args)}); }
void GameInterface::BindPhoneFail(const engine::Args& args) { DispatchEvent("native_bind_phone_fail", {PayloadText(args)}); }
void GameInterface::IsBindPhoneSuccess(const engine::Args& args) {
    DispatchEvent("native_isbind_phone_success", {PayloadText(args)});
}
void GameInterface::IsBindPhoneFail(const engine::Args& args) { DispatchEvent("native_isbind_phone_fail", {PayloadText(args)}); }
void GameInterface::initABOK(const engine::Args&) { Call(funcInitABOK, "initABOK", {}); }

}  // namespace services
