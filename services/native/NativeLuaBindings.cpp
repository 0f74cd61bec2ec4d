/*
 * Publishes the native bridge to a Lua state: SDKManager for login, account and purchase requests,
 * NativeManager for the smaller device services. Both are singletons, so a script first calls the
 * static Instance and then the methods on the object it gets. The registrations hold member
 * pointers and need no conversion code of their own.
 */
#include "services/native/NativeLuaBindings.h"

#include "platform/lua/LuaBind.h"
#include "services/native/NativeManager.h"
#include "services/native/SDKManager.h"

namespace services {

using engine::LuaClass;

// Call it once the Lua state exists and before a script looks up either class name; the state is
// the only thing it changes.
void PublishNativeLuaBindings(engine::LuaState& lua) {
    // Login and purchase calls return no outcome to the script. The native results come back later
    // as events on the notification bus, so a script listens for those, for instance
    // "native_login_success" after a login.
    LuaClass<SDKManager>(lua, "SDKManager")
        .Static("Instance", [] { return SDKManager::Instance(); })
        .Method("LoginByType", &SDKManager::LoginByType)
        .Method("LoginByWechat", &SDKManager::LoginByWechat)
        .Method("LoginByApple", &SDKManager::LoginByApple)
        .Method("LoginByGuest", &SDKManager::LoginByGuest)
        .Method("LoginByToken", &SDKManager::LoginByToken)
        .Method("LoginByLiveAccountId", &SDKManager::LoginByLiveAccountId)
        .Method("GetSmsCode", &SDKManager::GetSmsCode)
        .Method("LoginByPhone", &SDKManager::LoginByPhone)
        .Method("GetSmsCodeB", &SDKManager::GetSmsCodeB)
        .Method("CheckUserIsBindMobile", &SDKManager::CheckUserIsBindMobile)
        .Method("bindByVerifyCode", &SDKManager::bindByVerifyCode)
        .Method("Logout", &SDKManager::Logout)
        .Method("SdkExit", &SDKManager::SdkExit)
        .Method("UserAccepted", &SDKManager::UserAccepted)
        .Method("SetLoginUrl", &SDKManager::SetLoginUrl)
        .Method("SetUUID", &SDKManager::SetUUID)
        .Method("RegisterApp", &SDKManager::RegisterApp)
        .Method("SetVersion", &SDKManager::SetVersion)
        .Method("SwitchCmd", &SDKManager::SwitchCmd)
        .Method("Buy", &SDKManager::Buy)
        .Method("FishBuy", &SDKManager::FishBuy)
        .Method("DdzBuy", &SDKManager::DdzBuy)
        .Method("IsShowAppleLogin", &SDKManager::IsShowAppleLogin)
        .Method("InitIosSdk", &SDKManager::InitIosSdk)
        .Method("Quit", &SDKManager::Quit);
    // Only the two notification entries do work, through the card game's code. The others have
    // empty bodies or fixed answers, such as false from IsInstallWc.
    LuaClass<NativeManager>(lua, "NativeManager")
        .Static("Instance", [] { return NativeManager::Instance(); })
        .Method("IsNotificationEnabled", &NativeManager::IsNotificationEnabled)
        .Method("GotoNotificationSetting", &NativeManager::GotoNotificationSetting)
        .Method("IsInstallWc", &NativeManager::IsInstallWc)
        .Method("GetUserTrackType", &NativeManager::GetUserTrackType)
        .Method("GetSchemeStr", &NativeManager::GetSchemeStr)
        .Method("GetServerUrlByIosSchemeUrl", &NativeManager::GetServerUrlByIosSchemeUrl)
        .Method("JumpAppMarket", &NativeManager::JumpAppMarket)
        .Method("OpenAppStore", &NativeManager::OpenAppStore)
        .Method("RequestPermission", &NativeManager::RequestPermission)
        .Method("ReportLBS", &NativeManager::ReportLBS)
        .Method("InsMJ", &NativeManager::InsMJ)
        .Method("CheckNotificationState", &NativeManager::CheckNotificationState);
}

}  // namespace services
