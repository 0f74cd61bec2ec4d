#include "mahjong/hall/flow/HallHost.h"

#include <chrono>
#include <ctime>
#include <memory>

#include "framework/assets/AtlasManager.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/UIManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/packages/AssetHandles.h"
#include "services/account/LoginManager.h"
#include "services/analytics/GaManager.h"
#include "services/assets/MJAsset.h"
#include "services/config/Configs.h"
#include "services/lua/GameInterface.h"
#include "services/net/SocketConnect.h"

namespace mahjong {

namespace {

HallHost Defaults() {
    using services::GameInterface;
    HallHost h;
    h.receiveDate = [](const std::string& text) { GameInterface::Instance()->ReceiveDate({engine::Value(text)}); };
    h.createTip = [](const std::string& tip, double s) { GameInterface::Instance()->createTip(tip, s); };
    h.socketClose = [] { GameInterface::Instance()->SocketClose(); };
    h.dispatchEvent = [](const std::string& e, const engine::Args& a) { GameInterface::Instance()->DispatchEvent(e, a); };
    h.loginFail = [](const std::string& text) { GameInterface::Instance()->LoginFail(text); };

    h.login = [] { services::LoginManager::Login(); };
    h.loginSuc = [](const std::string& result) { services::LoginManager::LoginSuc(result); };
    h.enterHall = [] { services::LoginManager::EnterHall(); };
    h.sendTecLog = [](const std::string& e, const std::optional<std::string>& text) {
        services::GaManager::SendTecLog(e, text);
    };

    h.openUI = [](const std::string& name, HallHost::Done opened) {
        framework::UIManager::OpenUIAsyn(
            name, [opened = std::move(opened)](framework::UIBase*) { if (opened) opened(); }, {}, 1);
    };
    h.closeUI = [](const std::string& name) { framework::UIManager::CloseUI(name, false); };
    h.destroyWindows = [] {
        if (auto* m = framework::UIManager::GetInstance()) m->Destroy();
    };
    h.clearMainCanvas = [] {
        auto* root = engine::GameObject::Find("UIRoot");
        auto* camera = root ? root->transform()->Find("UICamera1") : nullptr;
        if (!camera) return;
        for (size_t i = camera->childCount(); i-- > 0;) engine::Destroy(camera->GetChild(i)->gameObject());
    };
    h.loadScene = [](const std::string& scene) { engine::SceneManager::LoadScene(scene); };
    // The hall's audio managers join here once they stand; until then music has nothing to stop.
    h.changeAudio = [](int) {};
    h.stopBgAudio = [] {};
    h.setSocketLock = [](bool locked) {
        if (auto* s = services::SocketConnect::GetInstance()) s->setLockState(locked);
    };
    h.pluginsInitRes = [] {};  // the plug-in manager has no resources to set up at this point
    h.flushLog = [] { framework::MJDebug::FlushLog(); };
    h.localTime = [] {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
        return std::string(buf);
    };

    h.isABMode = [] { return services::Configs::PlayMode() != services::EPlayMode::EditorSimulateMode; };
    h.preloadAsset = [](const std::string& path, HallHost::Done loaded, HallHost::Failed failed) {
        services::MJAsset::LoadAssetObject(
            path,
            [path, loaded = std::move(loaded)](const services::MJAsset::Handle&) {
                framework::MJDebug::Log("预加载资源成功" + path);
                if (loaded) loaded();
            },
            true, [failed = std::move(failed)](const std::string& why) { if (failed) failed(why); });
    };
    // Our shaders are registered passes: there is nothing to compile ahead, so loading is warming.
    h.loadShaderVariant = h.preloadAsset;
    h.preCacheAtlas = [](const std::string& tag, HallHost::Done loaded, HallHost::Failed failed) {
        auto* atlases = framework::AtlasManager::Instance();
        if (atlases->mappedCount() == 0) atlases->init();  // where each atlas lies, read once
        atlases->PreCachedAtlas(tag, std::move(loaded), std::move(failed));
    };
    h.loadJsonText = [](const std::string& path, std::function<void(const std::string&)> onText,
                        HallHost::Failed failed) {
        services::MJAsset::LoadAssetObject(
            path,
            [path, onText = std::move(onText), failed](const services::MJAsset::Handle& handle) {
                auto* text = handle ? handle->GetAssetObject<engine::TextAsset>() : nullptr;
                if (!text) {
                    if (failed) failed(path + " is not a text asset");
                    return;
                }
                if (onText) onText(std::string(text->text()));
            },
            false, [failed](const std::string& why) { if (failed) failed(why); });
    };
    return h;
}

HallHost& Slot() {
    static HallHost host = [] {
        engine::Engine::AddResetHook([] { HallHost::Reset(); });
        return Defaults();
    }();
    return host;
}

}  // namespace

HallHost& HallHost::Get() { return Slot(); }
void HallHost::Reset() { Slot() = Defaults(); }

}  // namespace mahjong
