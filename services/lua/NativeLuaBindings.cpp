/*
 * Registers the client's native, analytics, location and utility classes with a Lua state so that
 * scripts can call them by name. One public entry runs three helpers, and each describes its
 * classes through chained LuaClass calls. Where a C++ signature already suits scripts, the member
 * is bound by pointer; where it takes optional text, mixed number kinds, engine objects or a
 * script callback, a small lambda converts between Value or LuaRef and the C++ type. Script
 * callbacks are captured by value, because they may run long after the binding call has returned,
 * and their reference is tested before it is called.
 */
#include "services/lua/NativeLuaBindings.h"

#include <nlohmann/json.hpp>

#include "framework/utils/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaState.h"
#include "services/analytics/GPS.h"
#include "services/analytics/GaManager.h"
#include "services/native/NativeManager.h"
#include "services/native/SDKManager.h"

namespace services {

using engine::LuaClass;
using engine::LuaRef;
using engine::Value;
using framework::Util;

namespace {

// nil (or a non-text) is "none" for the optional texts scripts pass.
std::optional<std::string> OptionalText(const Value& v) {
    // The test is on the value's kind: a number such as 5 gives none, not "5", while an empty
    // string stays a present, empty text.
    if (v.isString()) return v.AsString();
    return std::nullopt;
}
// The way back to scripts: none becomes a default Value, so a script can tell a missing text from
// an empty one.
Value FromOptional(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

// The quoted string, not the C++ identifier, is what scripts look up. A C++ method can be renamed
// without touching scripts as long as its string stays; changing the string breaks the scripts
// that use it.
void PublishSdk(engine::LuaState& lua) {
    // Scripts fetch the object through the static Instance and call the rest on it. Binding by
    // member pointer makes the C++ parameter list the script's argument list: Buy takes its count
    // as text, and FishBuy expects eight texts in order, including a second one that it ignores.
    // Reordering parameters of the same type in C++ would silently shift what scripts pass.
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
    // Apart from the two notification calls, which reach the card game's code, these methods have
    // empty bodies or return constants. A script may call them freely but must not wait for an
    // effect or an event to follow.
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

// GaManager is published with statics alone, so scripts call it without an instance; GPS needs its
// Instance first, because StartGPS works on that object.
void PublishAnalytics(engine::LuaState& lua) {
    // Two script names can share one function here. "SendGaLog" and "SendGaLog4Lua" both end in
    // GaManager::SendGaLog4Lua, and "RefreshCondition" is likewise RefreshCondition4Lua. The C++
    // method called SendGaLog is a different one, used by native code such as SDKManager, so
    // binding it under that name would change what scripts reach.
    LuaClass<GaManager>(lua, "GaManager")
        .Static("SendGaLog4Lua", [](const std::string& name, Value json) { GaManager::SendGaLog4Lua(name, OptionalText(json)); })
        .Static("SendGaLog", [](const std::string& name, Value json) { GaManager::SendGaLog4Lua(name, OptionalText(json)); })
        .Static("SendTecLog", [](const std::string& name, Value obj, Value nowTime) {
            // Both trailing values count only as strings: a time passed as a Lua number arrives as
            // none, so scripts must pass it as text.
            GaManager::SendTecLog(name, OptionalText(obj), OptionalText(nowTime));
        })
        .Static("SetUserId", &GaManager::SetUserId)
        .Static("RefreshCondition4Lua", &GaManager::RefreshCondition4Lua)
        .Static("RefreshCondition", &GaManager::RefreshCondition4Lua);
    // The method is a lambda whose first parameter is the GPS object itself; the script supplies
    // only the function.
    LuaClass<GPS>(lua, "GPS")
        .EngineType(GPS::kTypeName)
        .Static("Instance", [] { return GPS::Instance(); })
        .Method("StartGPS", [](GPS& gps, LuaRef fn) {
            // The lambda holds its own copy of the reference, so the callback does not depend on
            // this call's stack. Latitude and longitude reach the script as two separate
            // arguments, in that order.
            gps.StartGPS([fn](float lat, float lon) {
                // A position can arrive after the script reference has died; it is then dropped
                // silently. Only liveness is tested, so the script has to pass a function.
                if (fn.alive()) fn.Call({Value(lat), Value(lon)});
            });
        });
}

// Statics, static fields and static properties of Util, with no instance involved. A field exposes
// the C++ variable itself, while a property runs its getter each time it is read. The last three
// entries, saveRecord, ExportVideoRecord and resetShader, accept their arguments and do nothing,
// so scripts that name them still find a function, but a callback given to the first two is not
// called.
void PublishUtil(engine::LuaState& lua) {
    // Entries that work on a transform take the game object from the script and look the transform
    // up here; a null object is passed on as a null transform instead of being dereferenced.
    LuaClass<Util>(lua, "Util")
        .Static("Int", [](Value v) { return Util::Int(v); })
        .Static("Long", [](Value v) { return Util::Long(v); })
        .Static("Float", [](Value v) { return Util::Float(v); })
        .Static("Round", [](Value v) { return Util::Round(v); })
        .Static("Random", [](Value min, Value max) -> Value {
            // The kinds of the bounds choose the overload. Random(1, 6) has two integers and takes
            // the integer version; Random(1, 2.5) has one fraction, so both bounds go to the float
            // version. Integer bounds are cast to int and must fit in one.
            if (min.isInt() && max.isInt()) return Util::Random(int(min.AsInt()), int(max.AsInt()));
            return Util::Random(float(min.AsDouble()), float(max.AsDouble()));
        })
        .Static("GetTime", &Util::GetTime)
        .Static("GetLocalTime", &Util::GetLocalTime)
        .Static("GetCmdAction", [](const std::string& json) {
            // The final false turns parse exceptions off: malformed text yields a discarded JSON
            // value, which GetCmdAction receives, instead of an exception leaving the binding.
            return Util::GetCmdAction(nlohmann::json::parse(json, nullptr, false));
        })
        .Static("ReplaceSpace", [](const std::string& s) { return Util::ReplaceSpace(s); })
        .Static("GetOrSetSystemCopyBuffer", [](Value copy) { return Util::GetOrSetSystemCopyBuffer(OptionalText(copy)); })
        .Static("ReadjsonEditor", [](const std::string& file, Value key) {
            // Absence survives in both directions: a key that is not text goes in as none, and a
            // missing result comes back as an empty Value, not as "".
            return FromOptional(Util::ReadjsonEditor(file, OptionalText(key)));
        })
        .Static("getUdVersion", &Util::getUdVersion)
        .Static("GetPrefsUpdateVersion", [] { return FromOptional(Util::GetPrefsUpdateVersion()); })
        .Static("md5", [](const std::string& s) { return Util::md5(s); })
        .Static("md5file", [](const std::string& f) { return Util::md5file(f); })
        .Static("EnsurePath", &Util::EnsurePath)
        .Static("FileExists", &Util::FileExists)
        .Static("FileDelete", &Util::FileDelete)
        .Static("GetFiles", &Util::GetFiles)
        .Static("GetFileText", &Util::GetFileText)
        .Static("SaveFile", &Util::SaveFile)
        .StaticField("AnimationTimeScaleTest", &Util::AnimationTimeScaleTest)
        .StaticField("ClientId", &Util::ClientId)
        .StaticProperty("gmPlayerTiles", [] { return FromOptional(Util::gmPlayerTiles); },
                        [](Value v) { Util::gmPlayerTiles = OptionalText(v); })
        .Static("ClearMemory", &Util::ClearMemory)
        .Static("CleanRemoteRes", &Util::CleanRemoteRes)
        .Static("PreCachedAtlas", [](const std::string& tag, LuaRef act) {
            // The function is optional: with something else in its place the preload still runs
            // and simply reports to nobody. The same pair of tests guards the load callbacks
            // below.
            Util::PreCachedAtlas(tag, [act] {
                if (act.alive() && act.isFunction()) act.Call();
            });
        })
        .Static("LoadInstantSceneObject", [](const std::string& path, LuaRef fn) {
            // The loaded object is wrapped in a Value and becomes the callback's single argument.
            Util::LoadInstantSceneObject(path, [fn](engine::GameObject* go) {
                if (fn.alive() && fn.isFunction()) fn.Call({Value(go)});
            });
        })
        .Static("LoadJsonAssetBundle", [](const std::string& path, LuaRef fn) {
            // The script receives the loaded file as plain text and has to decode the JSON itself.
            Util::LoadJsonAssetBundle(path, [fn](const std::string& text) {
                if (fn.alive() && fn.isFunction()) fn.Call({Value(text)});
            });
        })
        .Static("LoadShaderVariant", [](const std::string& path, LuaRef fn) {
            // There is no result to hand over, so the bare call itself tells the script that the
            // load has reported back.
            Util::LoadShaderVariant(path, [fn] {
                if (fn.alive() && fn.isFunction()) fn.Call();
            });
        })
        .Static("GetBundleFile", &Util::GetBundleFile)
        .Static("getOriginalPath", &Util::getOriginalPath)
        .Static("CDNDownPath", &Util::CDNDownPath)
        .StaticProperty("LocalFISHABPath", [] { return Util::LocalFISHABPath(); })
        .StaticProperty("DownFISHABPath", [] { return Util::DownFISHABPath(); })
        .StaticProperty("DownTempPath", [] { return Util::DownTempPath(); })
        .Static("Child", [](engine::GameObject* go, const std::string& path) { return Util::Child(go, path); })
        .Static("SetChildsActive", [](engine::GameObject* go, bool on) { Util::SetChildsActive(go ? go->transform() : nullptr, on); })
        .Static("ClearChild", [](engine::GameObject* go) { Util::ClearChild(go ? go->transform() : nullptr); })
        .Static("SetParent", [](engine::GameObject* o, engine::GameObject* p) { Util::SetParent(o, p); })
        .Static("ChangeLayer", [](engine::GameObject* go, int layer) { Util::ChangeLayer(go ? go->transform() : nullptr, layer); })
        .Static("AddButtonListener", [](engine::GameObject* go, LuaRef fn, Value, Value interval) {
            // The script's third argument is accepted but unused; it holds its place so that the
            // interval stays fourth. An interval that is not a number falls back to 0.2: passing
            // nil gives 0.2, passing 1 gives 1.0.
            Util::AddButtonListener(
                go,
                [fn] {
                    // Runs on later presses, when the script side may already be gone; such a
                    // press does nothing.
                    if (fn.alive() && fn.isFunction()) fn.Call();
                },
                {}, interval.isNumber() ? float(interval.AsDouble()) : 0.2f);
        })
        .Static("GetPlatform", &Util::GetPlatform)
        .Static("IsDebug", &Util::IsDebug)
        .Static("IsOpenReport", &Util::IsOpenReport)
        .Static("isABMode", &Util::isABMode)
        .StaticProperty("NetAvailable", [] { return Util::NetAvailable(); })
        .StaticProperty("IsWifi", [] { return Util::IsWifi(); })
        .StaticProperty("IsSupportScreenEff", [] { return Util::IsSupportScreenEff(); })
        .Static("IsSupportHDR", &Util::IsSupportHDR)
        .Static("isSupportHDR", [] { return Util::isSupportHDR(); })
        .Static("GetDeviceModel", &Util::GetDeviceModel)
        .Static("GetChannelId", &Util::GetChannelId)
        .Static("IsSupportAdBox", &Util::IsSupportAdBox)
        .Static("GetModelExists", [](const std::string& m) { return Util::GetModelExists(m); })
        .Static("IsMarkedEdition", &Util::IsMarkedEdition)
        .Static("JudgmentModel", &Util::JudgmentModel)
        .Static("IsRec", &Util::IsRec)
        .Static("GetSchemeStr", &Util::GetSchemeStr)
        .Static("GetServerUrlByIOSSchemeUrl", &Util::GetServerUrlByIOSSchemeUrl)
        .Static("requestPermission", &Util::requestPermission)
        .Static("reportLBS", &Util::reportLBS)
        .Static("AFReportPay", &Util::AFReportPay)
        .Static("Certification", &Util::Certification)
        .Static("QuitGame", &Util::QuitGame)
        .Static("OpenURL", &Util::OpenURL)
        .Static("OpenCustomerService", [](const std::string& uid, const std::string& name, Value vip) {
            // The vip argument becomes "" unless it is a string, so the C++ side receives three
            // texts in every case. A numeric level must be converted by the script first.
            Util::OpenCustomerService(uid, name, vip.isString() ? vip.AsString() : "");
        })
        .Static("InitSdksAboutSpecification", &Util::InitSdksAboutSpecification)
        .Static("SetDebugMode", &Util::SetDebugMode)
        .Static("checkCanRecord", &Util::checkCanRecord)
        .Static("startRecording", &Util::startRecording)
        .Static("stopRecording", &Util::stopRecording)
        .Static("SaveVideoRecord", &Util::SaveVideoRecord)
        .Static("GetPreviewFilePath", &Util::GetPreviewFilePath)
        .Static("saveRecord", [](LuaRef) {})
        .Static("ExportVideoRecord", [](const std::string&, LuaRef) {})
        .Static("resetShader", [](engine::GameObject*) {});
}

}  // namespace

// The helpers register different class names and share nothing but the Lua state. Scripts that use
// these classes must run after this call.
void PublishNativeLuaBindings(engine::LuaState& lua) {
    PublishSdk(lua);
    PublishAnalytics(lua);
    PublishUtil(lua);
}

}  // namespace services
