/*
 * Brings the services up in a fixed order and then lets the update machine take over. InitAwake
 * ends in onEnterAddr and ShowLoadingUI, where isFirst picks between the machine's full run and
 * its login tail. Scripts come back in through the installed hooks, which lead to BackToLogin and
 * from there to ShowLoadingUI again.
 */
#include "startup/runtime/LoadingManager.h"

#include "framework/audio/AudioManager.h"
#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "framework/utils/Util.h"
#include "framework/windows/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/packages/ResourcePackage.h"
#include "services/analytics/AdInterface.h"
#include "services/analytics/GaManager.h"
#include "services/config/Configs.h"
#include "services/hooks/LoadingManagerHook.h"
#include "services/lua/CommonInterfaceToLua.h"
#include "services/net/HeartBeat.h"
#include "startup/apk/ApkUpController.h"
#include "startup/runtime/AIHelpSDK.h"
#include "startup/sdk/CommonSDK.h"
#include "startup/update/MJUpManager.h"

namespace startup {

using framework::Callback;
using framework::MJDebug;
using framework::Notification;

namespace {
// Both parameters are taken by value because the coroutine frame must own them: the caller's
// temporaries are gone before the wait ends.
engine::Routine After(float seconds, std::function<void()> fn) {
    co_await engine::WaitForSeconds{seconds};
    fn();
}

// The scripts' entries into this layer.
void InstallScriptHooks() {
    auto& h = services::CommonInterfaceToLua::hooks();
    h.freeDiskSpace = [] { return CommonSDK::GetFreeDiskSpace(); };
    h.startApkDownload = [](const std::string& cdn) {
        // An empty address from the scripts becomes "no address given" rather than an empty one.
        ApkUpController::StartDown(cdn.empty() ? std::nullopt : std::optional<std::string>(cdn));
    };
    h.checkApkDownload = [] { ApkUpController::CheckApkDnComplete(); };
    h.installApk = [] { ApkUpController::InsMJ(); };
    h.jumpAppMarket = [](const std::string& uri) { AppStoreKitMgr::Instance()->GoToComment(uri); };
}
}  // namespace

void LoadingManager::InitAwake() {
    engine::PackageSystem::Initialize();
    const auto mode = static_cast<engine::EPlayMode>(static_cast<int>(services::Configs::PlayMode()));
    // The machine has to exist before onEnterAddr below, since ShowLoadingUI returns silently
    // without one.
    MJUpManager::Create({mode});
    MJDebug::Log("PlayMode : " + std::to_string(static_cast<int>(mode)));
    ApkUpController::InitAwake();
    if (pluginsInit) pluginsInit();
    services::GaManager::SendTecLog("BILOG_EVENT_MAIN_LOADING");
    isFirst = true;
    MJDebug::Log("LoadingManager InitAwake");

    // Adding only what is absent keeps one component of each kind if the object already carries
    // it.
    if (!gameObject()->GetComponent<AIHelpSDK>()) gameObject()->AddComponent<AIHelpSDK>();
    if (!gameObject()->GetComponent<services::AdInterface>()) gameObject()->AddComponent<services::AdInterface>();

    framework::Util::ClientId = services::Configs::clientId();
    services::Configs::isApk = false;

    framework::UIManager::Instance()->Init();
    framework::AudioManager::Instance()->init();
    services::HeartBeat::Instance()->Init();
    CommonSDK::Instance()->Init();
    InstallScriptHooks();
    // The instance is looked up when the hook runs, not captured, so a call with no live manager
    // does nothing.
    services::LoadingManagerHook::Install([] {
        if (auto* m = GetInstance()) m->BackToLogin();
    });

    onEnterAddr({"1"});
}

void LoadingManager::onEnterAddr(const engine::Args&) {
    Notification::RemoveAll(this);
    MJDebug::Log("LoadingManager onEnterAddr");
    ShowLoadingUI();
}

void LoadingManager::ShowLoadingUI() {
    auto* up = MJUpManager::GetInstance();
    if (!up) return;
    // isFirst is set in InitAwake and dropped in BackToLogin, so every pass after a return to
    // login takes the second branch.
    if (isFirst) up->Run();
    else up->BackToLogin();
}

void LoadingManager::BackToLogin() {
    // Both flags change at once, before the delay. With isAbInitOk false, Main stops opening its
    // click panel while the login screen returns.
    isFirst = false;
    isAbInitOk = false;
    StartCoroutine(After(0.02f, [this] { ShowLoadingUI(); }));
}

void LoadingManager::OnDestroy() {
    Notification::RemoveAll(this);
    // Only the registered instance resets the hook, so destroying another copy leaves the live
    // one's hook in place.
    if (GetInstance() == this) services::LoadingManagerHook::Reset();
    MonoSingleton<LoadingManager>::OnDestroy();
}

}  // namespace startup
