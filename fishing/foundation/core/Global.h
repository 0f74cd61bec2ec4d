#pragma once
// The fishing side's globals: settings, login values, switches and progress flags (static), and
// the one component whose per-frame call is the fishing pump. The hot-update fishing logic reads
// and writes these members by name, so names and types stay as they are.
//
// The pump runs, in this order: the table client's message dispatch, the event centre's posted
// events, the action system's steps, then a pending request to leave the plug-in. The table
// client and the action system live in the battle layer and install their steps here; the
// platform interface installs the exit call. Each step is guarded on its own: one that throws is
// logged and the later steps of the frame still run, so a fault that repeats every frame cannot
// starve event delivery.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Value.h"

namespace fishing {

class Global final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Global, "Global")
public:
    // The single component. Creates the persistent object "Global" with the component (and runs
    // Init), then its UI, FPS and SortingNodeManager components in that order, when there is none
    // or the last one was destroyed. Main thread only.
    static Global* inst();

    // The build settings' values when no settings file gives others; the URL fields hold them
    // from the start, and inst() and ResetSettings read the build settings over them.
    static constexpr const char* kDefaultCdnUrl1 = "http://127.0.0.1:18081/fish/";
    static constexpr const char* kDefaultCdnUrl2 = "http://127.0.0.1:18082/fish/";
    static constexpr const char* kDefaultDocsHost = "http://127.0.0.1:18087/";
    static constexpr const char* kDefaultSdkUrl = "http://127.0.0.1:18088/";

    static inline std::string packageName = "com.corvela.sorvik.official";
    static inline bool isHW = false;
    static inline std::string lang = "CN";
    static inline std::string cdnUrl1 = kDefaultCdnUrl1;  // build setting "fishing.cdnUrl1"
    static inline std::string cdnUrl2 = kDefaultCdnUrl2;  // build setting "fishing.cdnUrl2"
    static inline std::string cdnVer = "1.505n";
    static inline int buildVer = 0;
    static inline std::string platform = "android";
    static inline std::string displayVersion = "v1.505";
    static inline std::string authorCode;
    static inline std::string token;
    static inline std::string jwttoken;
    static inline std::string userPwd;
    static inline engine::Value userList;  // JSON array of remembered accounts; nil when none
    static inline std::string loginTypeLeft = "zqAccount";
    static inline std::string loginTypeRight;
    static inline std::string loginTypeAuto = "zqAccount";
    static inline std::string realNameSdk = "corvela";
    static inline std::string exitSdk;
    static inline bool disableCSGroup = true;
    static inline bool disableCSButton = true;
    // The event centre owns the switch; the scripts know it by this name too.
    static inline bool& enableHandleEventException = EventCenter::enableHandleEventException;
    static inline bool enableYidunCaptcha = true;
    static inline int cloudId = 3;
    static inline int gameId = 9999;
    static inline int fishGameId = 28;
    static inline int sdkGameID = 10010;
    // The documents host (build setting "fishing.docsHost") + the page.
    static inline std::string privacyUrl = std::string(kDefaultDocsHost) + "agreement/zq/newPrivacy.html";
    static inline std::string protocolUrl = std::string(kDefaultDocsHost) + "agreement/zq/Terms_of_Service.html";
    static inline std::string childPrivacyUrl = std::string(kDefaultDocsHost) + "agreement/zq/zq_18_policy.html";
    static inline std::string sdkUrl = kDefaultSdkUrl;  // account server base, ends in "/"
    static inline std::string srvUrl = kDefaultSdkUrl;
    static inline bool manifestLoaded = false;
    static inline bool loadConfigFlag = false;
    static inline bool loadLuaFlag = false;
    static inline bool quit = false;
    static inline std::string SystemLanguage;
    static inline bool pluginExit = false;

    // Properties of the instance (reading creates it).
    static const std::string& clientId();
    static void setClientId(std::string value);
    static const std::string& currentScene();
    static void setCurrentScene(std::string value);
    // Write only: both request bases.
    static void setServerUrl(const std::string& value);
    // The certification record's fields.
    static bool verified();
    static void setVerified(bool value);
    static int nextCheckTime();
    static void setNextCheckTime(int value);
    static int checkInterval();
    static void setCheckInterval(int value);

    // The four progress flags back to false; the component destroyed and forgotten.
    static void Clear();

    // What higher layers install.
    enum class Companion { UI, FPS, SortingNodeManager };
    static void InstallComponent(Companion part, std::function<void(engine::GameObject&)> add);
    static void InstallPumpSteps(std::function<void()> netCenterUpdate, std::function<void()> actionManagerUpdate);
    // The table client's step alone, leaving the action step as it is.
    static void InstallNetCenterStep(std::function<void()> netCenterUpdate);
    // The action system's step alone, leaving the table client's as it is.
    static void InstallActionStep(std::function<void()> actionManagerUpdate);
    // ExitGame(sdkName) on the platform interface of the SDK host.
    static void InstallExitGame(std::function<void(const std::string& sdkName)> exitGame);
    // The game-start steps of the battle layer and the sound system; an empty one is skipped.
    struct StartSteps {
        std::function<void()> positionInit;     // the table geometry
        std::function<void()> routeTablesInit;  // fish types, then paths, then tracks
        std::function<void()> netCenterStart;   // the table client
        std::function<void()> createSound;
        // Analytics: event id and its named values.
        std::function<void(int eventId, const std::vector<std::pair<std::string, std::string>>& fields)> report;
    };
    static void InstallStartSteps(StartSteps steps);

    // Brings the game's data up once the start-up machine has the resources in place: the table
    // geometry, the configuration and route tables, the table client, the sound system, then the
    // free storage in MiB reported as analytics event 120221. A throwing step stops the rest and
    // reaches the caller.
    void StartGame();
    // The configuration tables, then the route tables; loadConfigFlag set.
    void LoadConfig();

    // Every static setting back to its default (the build settings read again) and the installed
    // parts forgotten: for tests and a new start of the fishing side.
    static void ResetSettings();
    static void ResetInstalled();

    void Update() override;

private:
    static std::string DefaultClientId();
    static void ApplyBuildSettings();
    void Init();

    std::string _clientId;
    std::string _currentScene;
};

}  // namespace fishing
