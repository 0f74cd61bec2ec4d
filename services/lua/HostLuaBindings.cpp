#include "services/lua/HostLuaBindings.h"

#include "platform/lua/LuaBind.h"
#include "platform/packages/AssetHandles.h"
#include "services/lua/CommonInterfaceToLua.h"
#include "services/lua/GameInterface.h"
#include "services/lua/LuaManager.h"

namespace services {

using engine::Args;
using engine::LuaClass;
using engine::LuaRef;

void PublishHostLuaBindings(engine::LuaState& lua) {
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

}  // namespace services
