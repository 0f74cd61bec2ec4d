/*
 * Creates the fishing side's persistent object on demand, pumps its subsystems from Update and
 * holds its start-up sequence. Other layers hand in their parts as functions kept in Hooks, which
 * outlives the object, and an empty function simply skips its part. The first inst() call applies
 * the build settings, creates the object, runs Init and then adds the companion components.
 * StartGame runs the start steps around the configuration load, while Clear, ResetInstalled and
 * ResetSettings each undo a different share of the state.
 */
#include "fishing/foundation/core/Global.h"

#include <array>

#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/Certificate.h"
#include "fishing/foundation/core/ExceptionText.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/events/EventCenter.h"
#include "fishing/foundation/sdk/SdkHost.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "services/config/ClientSettings.h"
#include "services/hooks/FishingGlobalsHook.h"

namespace fishing {

namespace {

constexpr int kEventFreeSpace = 120221;

// The built-in client id: platform, client version, login types, store channel, hall and product
// short forms. Builds set their own under "build.fishClientId".
constexpr const char* kDefaultClientId = "Android_5.505.zqGuest_corvela_0-hall20509-zq-fish";

// The functions other layers install, kept apart from the Global object so they survive Clear. The
// array is indexed by Companion.
struct Installed {
    std::array<std::function<void(engine::GameObject&)>, 3> components;
    std::function<void()> netCenterUpdate;
    std::function<void()> actionManagerUpdate;
    std::function<void(const std::string&)> exitGame;
    Global::StartSteps start;
};

Installed& Hooks() {
    static Installed hooks;
    return hooks;
}

engine::Ref<Global>& Slot() {
    static engine::Ref<Global> slot;
    return slot;
}

// Stays true after Clear, so a recreated object keeps the current addresses instead of reading the
// build settings again.
bool& BuildSettingsApplied() {
    static bool applied = false;
    return applied;
}

// One pump step; a throwing step is logged and the pump goes on.
void RunStep(const char* name, const std::function<void()>& step) {
    if (!step) return;
    try {
        step();
    } catch (...) {
        GameLogger::LogErrorFormat("Global pump step {0} failed: {1}", {name, DescribeCurrentException()});
    }
}

}  // namespace

std::string Global::DefaultClientId() {
    return services::ClientSettings::GetString("build.fishClientId", kDefaultClientId);
}

void Global::ApplyBuildSettings() {
    using services::ClientSettings;
    cdnUrl1 = ClientSettings::GetString("fishing.cdnUrl1", kDefaultCdnUrl1);
    cdnUrl2 = ClientSettings::GetString("fishing.cdnUrl2", kDefaultCdnUrl2);
    std::string docs = ClientSettings::GetString("fishing.docsHost", kDefaultDocsHost);
    // The host and path are joined as they are, so a configured docsHost must end with a slash.
    privacyUrl = docs + "agreement/zq/newPrivacy.html";
    protocolUrl = docs + "agreement/zq/Terms_of_Service.html";
    childPrivacyUrl = docs + "agreement/zq/zq_18_policy.html";
    sdkUrl = ClientSettings::GetString("fishing.sdkUrl", kDefaultSdkUrl);
    srvUrl = sdkUrl;
    BuildSettingsApplied() = true;
}

Global* Global::inst() {
    if (Global* g = Slot().get()) return g;
    if (!BuildSettingsApplied()) ApplyBuildSettings();
    auto* go = engine::GameObject::Create("Global");
    Global* g = go->AddComponent<Global>();
    // Stored before Init and the component functions run, so that a call to inst() from inside
    // them finds this object instead of creating a second one.
    Slot() = engine::Ref<Global>(g);
    g->Init();
    engine::DontDestroyOnLoad(go);
    for (const auto& add : Hooks().components)
        if (add) add(*go);
    return g;
}

void Global::Init() {
    _clientId = DefaultClientId();
    // Whole seconds since start-up: with the default interval of 900, a start at 12.7 s gives 912.
    setNextCheckTime(checkInterval() + static_cast<int>(engine::Time::realtimeSinceStartup()));
    engine::Application::SetVSyncCount(0);
    engine::Application::SetRunInBackground(true);
    SystemLanguage = engine::Application::systemLanguage();
    services::FishingGlobalsHook::InstallClientId([] { return Global::clientId(); });
}

// Goes through inst(), so even a plain read creates the object when there is none.
const std::string& Global::clientId() { return inst()->_clientId; }
void Global::setClientId(std::string value) { inst()->_clientId = std::move(value); }
const std::string& Global::currentScene() { return inst()->_currentScene; }
void Global::setCurrentScene(std::string value) { inst()->_currentScene = std::move(value); }

// Call this after the build settings are applied; the first inst() would otherwise overwrite both
// addresses.
void Global::setServerUrl(const std::string& value) {
    sdkUrl = value;
    srvUrl = value;
}

// The certification accessors forward to Certificate and work without creating the Global object.
bool Global::verified() { return Certificate::inst().isCertification(); }
void Global::setVerified(bool value) { Certificate::inst().setIsCertification(value); }
int Global::nextCheckTime() { return Certificate::inst().nextCheckTime; }
void Global::setNextCheckTime(int value) { Certificate::inst().nextCheckTime = value; }
int Global::checkInterval() { return Certificate::inst().checkInterval; }
void Global::setCheckInterval(int value) { Certificate::inst().checkInterval = value; }

void Global::Clear() {
    manifestLoaded = false;
    loadConfigFlag = false;
    loadLuaFlag = false;
    quit = false;
    if (Global* g = Slot().get()) engine::Destroy(g);
    // The next inst() builds a new object with the default client id, so a value from setClientId
    // does not survive.
    Slot().reset();
}

void Global::Update() {
    // Steps run by reference from the shared hooks, so a step must not replace itself while it
    // runs.
    auto& hooks = Hooks();
    RunStep("NetCenter", hooks.netCenterUpdate);
    RunStep("EventCenter", [] { EventCenter::inst().Update(); });
    RunStep("GActionManager", hooks.actionManagerUpdate);
    // Tested last, so a request raised by one of the steps above is served in the same frame.
    if (pluginExit) {
        pluginExit = false;  // one request, one call, even when the call throws
        RunStep("pluginExit", [&hooks] {
            if (hooks.exitGame) hooks.exitGame("plugin");
        });
    }
}

// Applied only when inst() creates the object; installing a part later does not add it to an
// existing one.
void Global::InstallComponent(Companion part, std::function<void(engine::GameObject&)> add) {
    Hooks().components[static_cast<size_t>(part)] = std::move(add);
}

// Replaces both steps, so an empty argument removes that step. The two single installers below
// leave the other one alone.
void Global::InstallPumpSteps(std::function<void()> netCenterUpdate, std::function<void()> actionManagerUpdate) {
    Hooks().netCenterUpdate = std::move(netCenterUpdate);
    Hooks().actionManagerUpdate = std::move(actionManagerUpdate);
}

void Global::InstallNetCenterStep(std::function<void()> netCenterUpdate) {
    Hooks().netCenterUpdate = std::move(netCenterUpdate);
}

void Global::InstallActionStep(std::function<void()> actionManagerUpdate) {
    Hooks().actionManagerUpdate = std::move(actionManagerUpdate);
}

void Global::InstallExitGame(std::function<void(const std::string&)> exitGame) {
    Hooks().exitGame = std::move(exitGame);
}

void Global::InstallStartSteps(StartSteps steps) { Hooks().start = std::move(steps); }

// The order is fixed: positions first, then configuration, then network and sound, so the later
// steps can rely on loaded tables.
void Global::StartGame() {
    const auto& start = Hooks().start;
    if (start.positionInit) start.positionInit();
    LoadConfig();
    if (start.netCenterStart) start.netCenterStart();
    if (start.createSound) start.createSound();
    auto* sdk = SdkHost::Instance()->sdkInterface();
    // A missing SDK counts as unknown space. The division drops the remainder, so 5,000,000 bytes
    // are reported as 4.
    const int64_t free = sdk ? sdk->GetDeviceAvailableSpace() : -1;
    // Unknown space (negative) reads as none, as whole MiB below 1 do.
    const int64_t mib = free > 0 ? free / (1024 * 1024) : 0;
    if (start.report) start.report(kEventFreeSpace, {{"FreeSpace", std::to_string(mib)}});
}

void Global::LoadConfig() {
    Config::Init();
    if (auto& routes = Hooks().start.routeTablesInit) routes();
    // Set last, so an exception from either load above leaves the flag as it was.
    loadConfigFlag = true;
}

// Also drops the client id hook, which Init installs again only when a new Global is created.
void Global::ResetInstalled() {
    Hooks() = Installed{};
    services::FishingGlobalsHook::Reset();
}

// Restores the shared settings but leaves a live object's client id and scene alone.
// SystemLanguage stays empty until the next Init.
void Global::ResetSettings() {
    packageName = "com.corvela.sorvik.official";
    isHW = false;
    lang = "CN";
    cdnVer = "1.505n";
    buildVer = 0;
    platform = "android";
    displayVersion = "v1.505";
    authorCode.clear();
    token.clear();
    jwttoken.clear();
    userPwd.clear();
    userList = engine::Value();
    loginTypeLeft = "zqAccount";
    loginTypeRight.clear();
    loginTypeAuto = "zqAccount";
    realNameSdk = "corvela";
    exitSdk.clear();
    disableCSGroup = true;
    disableCSButton = true;
    enableHandleEventException = true;
    enableYidunCaptcha = true;
    cloudId = 3;
    gameId = 9999;
    fishGameId = 28;
    sdkGameID = 10010;
    manifestLoaded = false;
    loadConfigFlag = false;
    loadLuaFlag = false;
    quit = false;
    SystemLanguage.clear();
    pluginExit = false;
    // Reads the addresses afresh, which also discards a server set through setServerUrl.
    ApplyBuildSettings();
}

}  // namespace fishing
