#include "services/lua/LuaBindings.h"

#include "framework/events/Notification.h"
#include "framework/windows/BridgeUIBase.h"
#include "framework/windows/LuaUIBase.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaError.h"
#include "platform/packages/AssetHandles.h"
#include "platform/lua/LuaState.h"
#include "services/account/AccountData.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/lua/CommonInterfaceToLua.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"
#include "services/lua/NativeLuaBindings.h"
#include "services/net/HeartBeat.h"
#include "services/net/JsonRequestData.h"
#include "services/net/SocketConnect.h"

namespace services {

using engine::Args;
using engine::LuaClass;
using engine::LuaRef;
using engine::Value;
using framework::Callback;
using framework::Notification;
using framework::Owner;

namespace {

// A Lua function as a bus callback: equal to every callback made from the same function.
Callback LuaCallback(const LuaRef& fn) {
    if (!fn.isFunction()) throw std::invalid_argument("a function is needed");
    return Callback::WithIdentity(nullptr, fn.identity(), [fn](const Args& args) { fn.Call(args); });
}
// A Lua table owns its registrations as itself; anything else (nil) is no owner.
Owner LuaOwner(const LuaRef& owner) {
    if (owner.isTable()) return Owner(owner.core());
    return Owner();
}

void PublishBus(engine::LuaState& lua) {
    LuaClass<Notification>(lua, "Notification")
        .Static("Listen", [](const std::string& name, LuaRef fn, LuaRef owner) {
            Notification::Listen(name, LuaCallback(fn), LuaOwner(owner));
        })
        .Static("Remove", [](const std::string& name, LuaRef fn, LuaRef owner) {
            Notification::Remove(name, LuaCallback(fn), LuaOwner(owner));
        })
        .Static("RemoveAll", [](LuaRef owner) { Notification::RemoveAll(LuaOwner(owner)); })
        .Static("ClearLuaAllEvent", [] { Notification::ClearLuaAllEvent(); })
        .Static("HasEvent", [](const std::string& name) { return Notification::HasEvent(name); })
        .Static("ListenerCount", [](const std::string& name) { return static_cast<int64_t>(Notification::ListenerCount(name)); });
    // Trigger and Post take the event name and any number of payload values.
    engine::LuaVariadicFunction<std::string>(lua, "Notification.Trigger",
                                             [](const std::string& name, Args args) { Notification::Trigger(name, args); });
    engine::LuaVariadicFunction<std::string>(lua, "Notification.Post",
                                             [](const std::string& name, Args args) { Notification::Post(name, std::move(args)); });
}

void PublishNet(engine::LuaState& lua) {
    LuaClass<SocketConnect>(lua, "SocketConnect")
        .EngineType(SocketConnect::kTypeName)
        .Static("Instance", [] { return SocketConnect::Instance(); })
        .Static("AddDelegate", [](LuaRef fn) {
            // The action runs on the main thread at the next step, if the state still lives.
            SocketConnect::AddDelegate([fn] {
                if (fn.alive()) fn.Call();
            });
        })
        .Static("sendGAQueue", [] { SocketConnect::sendGAQueue(); })
        .Method("Connect", &SocketConnect::Connect)
        .Method("reConnect", &SocketConnect::reConnect)
        .Method("DisConnect", &SocketConnect::DisConnect)
        .Method("Send", &SocketConnect::Send)
        .Method("isConnectSuccess", &SocketConnect::isConnectSuccess)
        .Method("IsConnect", &SocketConnect::IsConnect)
        .Method("setLockState", &SocketConnect::setLockState)
        .Method("Seed", &SocketConnect::Seed)
        .Method("CheckIP", &SocketConnect::CheckIP)
        .Method("StartCheckHeart", &SocketConnect::StartCheckHeart);
    LuaClass<HeartBeat>(lua, "HeartBeat")
        .EngineType(HeartBeat::kTypeName)
        .Static("Instance", [] { return HeartBeat::Instance(); })
        .Method("Init", &HeartBeat::Init)
        .Method("startHeartBeat", &HeartBeat::startHeartBeat)
        .Method("StopHeartBeat", &HeartBeat::StopHeartBeat)
        .Method("IsRunning", &HeartBeat::IsRunning)
        .Field("num", &HeartBeat::num)
        .Field("delay", &HeartBeat::delay);
    // The envelope: scripts send with a command and a JSON parameter text; the answer is the
    // request's text as it went out.
    LuaClass<JsonRequestData>(lua, "JsonRequestData")
        .Static("SendMsgStr", [](const std::string& cmd, const std::string& params) {
            return JsonRequestData::SendMsgStr(cmd, params)->GetReqCMDStr();
        })
        .Static("SendMsgStr", [](const std::string& cmd) { return JsonRequestData::SendMsgStr(cmd, "")->GetReqCMDStr(); })
        .Static("Buy", &JsonRequestData::Buy);
}

void PublishAccountAndConfig(engine::LuaState& lua) {
    LuaClass<AccountData>(lua, "AccountData")
        .Static("Instance", [] { return AccountData::Instance(); })
        .Static("getToken", [] { return AccountData::Token(); })
        .Static("getJwtToken", [] { return AccountData::JwtToken(); })
        .Field("_ip", &AccountData::_ip)
        .Field("_port", &AccountData::_port)
        .Field("_userId", &AccountData::_userId)
        .Field("gameId", &AccountData::gameId)
        .Field("m_city", &AccountData::m_city)
        .Method("getIP", &AccountData::getIP)
        .Method("getPort", &AccountData::getPort)
        .Method("getUserId", &AccountData::getUserId)
        .Method("getAuthorCode", &AccountData::getAuthorCode)
        .Method("getCity", &AccountData::getCity);
    LuaClass<Configs>(lua, "Configs")
        .StaticField("UdVersion", &Configs::UdVersion)
        .StaticField("uikg", &Configs::uikg)
        .StaticField("cdnVer", &Configs::cdnVer)
        .StaticField("resPlayMode", &Configs::resPlayMode)
        .StaticField("IsOutputConsole", &Configs::IsOutputConsole)
        .StaticField("osDir", &Configs::osDir)
        .StaticField("platform", &Configs::platform)
        .StaticField("channel", &Configs::channel)
        .StaticProperty("clientId", [] { return Configs::clientId(); })
        .StaticProperty("VERSION", [] { return std::string(Configs::VERSION); })
        .StaticProperty("gameId", [] { return Configs::gameId; })
        .Static("SetStrClientId", [](const std::string& id) { Configs::SetStrClientId(id); })
        .Static("PlayMode", [] { return static_cast<int>(Configs::PlayMode()); });
    LuaClass<MjConfigs>(lua, "MjConfigs")
        .StaticField("LoginType", &MjConfigs::LoginType)
        .StaticField("isShowFirends", &MjConfigs::isShowFirends)
        .StaticField("isShowAuthentication", &MjConfigs::isShowAuthentication)
        .StaticField("isShowEscape", &MjConfigs::isShowEscape)
        .StaticField("isExitConfirm", &MjConfigs::isExitConfirm)
        .StaticField("isRec", &MjConfigs::isRec);
}

void PublishLuaHost(engine::LuaState& lua) {
    // Closing or restarting the state from inside its own scripts would free the code that is
    // running; those requests are refused with an error instead.
    auto refuse = [](const char* what) {
        return [what] { throw std::logic_error(std::string(what) + " cannot run from the scripts of the state it replaces"); };
    };
    auto lifecycle = [](LuaRef* f) {
        return std::pair{[f] { return *f; }, [f](LuaRef v) { *f = std::move(v); }};
    };
    LuaClass<LuaManager> host(lua, "LuaManager");
    // Observed, not shared: the host owns the state that would hold it.
    host.Static("Instance", [] { return LuaManager::Instance().get(); })
        .Method("StartLua", [](LuaManager&) { throw std::logic_error("StartLua cannot run from the scripts it restarts"); })
        .Method("Close", [r = refuse("Close")](LuaManager&) { r(); })
        .Method("DoFile", &LuaManager::DoFile)
        .Method("LuaGC", &LuaManager::LuaGC)
        .Method("GetAddPlayMode", &LuaManager::GetAddPlayMode);
    const std::pair<const char*, LuaRef*> funcs[] = {
        {"funcAwake", &LuaManager::funcAwake},       {"funcStart", &LuaManager::funcStart},
        {"funcEnable", &LuaManager::funcEnable},     {"funcUpdate", &LuaManager::funcUpdate},
        {"funcDisable", &LuaManager::funcDisable},   {"funcDestroy", &LuaManager::funcDestroy},
        {"funcSetParam", &LuaManager::funcSetParam}, {"funcFixUpdate", &LuaManager::funcFixUpdate},
    };
    for (auto [name, f] : funcs) {
        auto [get, set] = lifecycle(f);
        host.StaticProperty(name, get, set);
    }

    LuaClass<GameInterface>(lua, "GameInterface")
        .Static("Instance", [] { return GameInterface::Instance(); })
        .Method("ReceiveDate", [](GameInterface& g, const std::string& text) { g.ReceiveDate({text}); })
        .Method("onPayFail", [](GameInterface& g, const std::string& text) { g.onPayFail({text}); })
        .Method("createTip", &GameInterface::createTip)
        .Method("SocketClose", &GameInterface::SocketClose)
        .Method("EnterHall", &GameInterface::EnterHall)
        .Method("LoginError", &GameInterface::LoginError)
        .Method("LoginFail", &GameInterface::LoginFail)
        .Method("DispatchEvent", [](GameInterface& g, const std::string& e) { g.DispatchEvent(e); },
                [](GameInterface& g, const std::string& e, const Args& arr) { g.DispatchEvent(e, arr); })
        .Method("EnterConnectView", &GameInterface::EnterConnectView)
        .Method("ClearLuaCacheGObj", &GameInterface::ClearLuaCacheGObj)
        .Method("TodoTasks", &GameInterface::TodoTasks)
        .Method("ShowBlackTip", &GameInterface::ShowBlackTip)
        .Method("JumpViewShowView", &GameInterface::JumpViewShowView)
        .Method("funcShowUpView", &GameInterface::funcShowUpView)
        .Method("ClearLuaFunction", &GameInterface::ClearLuaFunction);
}

void PublishApi(engine::LuaState& lua) {
    using C = CommonInterfaceToLua;
    using engine::AssetHandle;
    LuaClass<AssetHandle>(lua, "AssetHandle")
        .Method("Release", &AssetHandle::Release)
        .Method("IsValid", &AssetHandle::IsValid)
        .Method("IsDone", &AssetHandle::IsDone)
        .Property("Progress", &AssetHandle::Progress)
        .Property("LastError", [](AssetHandle& h) { return h.Error(); })
        .Property("AssetObject", [](AssetHandle& h) { return engine::Value(h.AssetObject()); })
        .Property("location", [](AssetHandle& h) { return h.location(); });
    LuaClass<C>(lua, "CommonInterfaceToLua")
        .StaticField("Requirestr", &C::Requirestr)
        .Static("SocketConnect_reConnect", &C::SocketConnect_reConnect)
        .Static("SocketConnect_isConnectSuccess", &C::SocketConnect_isConnectSuccess)
        .Static("SocketConnect_setLockState", &C::SocketConnect_setLockState)
        .Static("Http_HttpPost", &C::Http_HttpPost)
        .Static("Http_HttpGet", &C::Http_HttpGet)
        .Static("GetNetType", &C::GetNetType)
        .Static("getSpriteAtlas", &C::getSpriteAtlas)
        .Static("LoadImageRes", &C::LoadImageRes)
        .Static("LoadSprite", &C::LoadSprite)
        // The handler gets the load handle as a bound AssetHandle it may keep, ask about and
        // release; nil calls nothing.
        .Static("PreloadAssetBundle", &C::PreloadAssetBundle)
        .Static("LoadAssetBundle", &C::LoadAssetBundle)
        .Static("CreateRenderTexture", &C::CreateRenderTexture)
        .Static("GetDownCountTags", &C::GetDownCountTags)
        .Static("DownTags", &C::DownTags)
        .Static("Application_Version", &C::Application_Version)
        .Static("getUIkg", &C::getUIkg)
        .Static("isShowFirends", &C::isShowFirends)
        .Static("isShowAuthentication", &C::isShowAuthentication)
        .Static("isShowCustomerService", &C::isShowCustomerService)
        .Static("LoginType", &C::LoginType)
        .Static("isRecordVideo", &C::isRecordVideo)
        .Static("getAddress", &C::getAddress)
        .Static("getCity", &C::getCity)
        .Static("getSystemInfo_batteryLevel", &C::getSystemInfo_batteryLevel)
        .Static("getSystemInfo_batteryCharging", &C::getSystemInfo_batteryCharging)
        .Static("GetFreeDiskSpace", &C::GetFreeDiskSpace)
        .Static("PreLoadPlugins", &C::PreLoadPlugins)
        .Static("ClickPlugins", &C::ClickPlugins)
        .Static("CheckPlugins", &C::CheckPlugins)
        .Static("CleanFishData", &C::CleanFishData)
        .Static("StartDown", &C::StartDown)
        .Static("CheckDnComplete", &C::CheckDnComplete)
        .Static("InsMJ", &C::InsMJ)
        .Static("JumpStore", &C::JumpStore)
        .Static("RegularReplace", &C::RegularReplace);
}

void PublishEngine(engine::LuaState& lua) {
    engine::LuaFunction(lua, "engine.Debug.Log", [](const std::string& s) { engine::Debug::Log(s); });
    engine::LuaFunction(lua, "engine.Debug.LogWarning", [](const std::string& s) { engine::Debug::LogWarning(s); });
    engine::LuaFunction(lua, "engine.Debug.LogError", [](const std::string& s) { engine::Debug::LogError(s); });
    engine::LuaFunction(lua, "engine.Time.time", [] { return static_cast<double>(engine::Time::time()); });
    engine::LuaFunction(lua, "engine.Time.frameCount", [] { return static_cast<int64_t>(engine::Time::frameCount()); });
}

// What the window scripts read of their windows: the name, the script path of a Lua window,
// and the update routines and class of a bridged one.
void PublishWindows(engine::LuaState& lua) {
    using framework::BridgeUIBase;
    using framework::LuaUIBase;
    LuaClass<LuaUIBase>(lua, "LuaUIBase")
        .EngineType(LuaUIBase::kTypeName)
        .Property("UIName", [](LuaUIBase& w) { return w.UIName(); })
        .Property("UniqueId", [](LuaUIBase& w) { return w.UniqueId(); })
        .Field("luaScriptPath", &LuaUIBase::luaScriptPath);
    LuaClass<BridgeUIBase>(lua, "BridgeUIBase")
        .EngineType(BridgeUIBase::kTypeName)
        .Property("UIName", [](BridgeUIBase& w) { return w.UIName(); })
        .Property("UniqueId", [](BridgeUIBase& w) { return w.UniqueId(); })
        .Field("LuaClass", &BridgeUIBase::LuaClass)
        .Field("SerializeData", &BridgeUIBase::SerializeData)
        .Method("RegisterUpdate", &BridgeUIBase::RegisterUpdate);
}

}  // namespace

void PublishLuaBindings(engine::LuaState& lua) {
    PublishEngine(lua);
    PublishBus(lua);
    PublishNet(lua);
    PublishAccountAndConfig(lua);
    PublishLuaHost(lua);
    PublishApi(lua);
    PublishWindows(lua);
    PublishNativeLuaBindings(lua);
}

}  // namespace services
