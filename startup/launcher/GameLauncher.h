#pragma once
// The fishing side's persistent launcher: it brings up the package system, creates and runs the
// start-up update machine, loads the fishing scenes from "FishPackage", frees unused assets on
// low memory, and while the game runs checks the content servers for a newer "FishPackage"
// (on resume, or when the game logic announces a version), asking the player before a reload.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/events/Callback.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"
#include "platform/packages/PackageServices.h"

namespace startup {

class GameLauncher final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(GameLauncher, "GameLauncher")
public:
    static constexpr const char* kScenePrefix = "Assets/GameRes/Scenes/";
    static constexpr const char* kVersionFile = "PackageManifest_FishPackage.version";
    static constexpr double kCheckCoolDown = 60;
    static constexpr int kVersionTimeout = 5;

    static inline GameLauncher* _Instance = nullptr;
    static inline bool SimulationOnEditor = false;
    static inline std::string DefaultHostServer;
    static inline std::string FallbackHostServer;

    // Asks the player about the newer version: `text` is shown, `onClosed` runs when the box is
    // gone. Empty: the fishing message box asks (without a popup layer, the reload starts at once).
    static std::function<void(const std::string& text, std::function<void()> onClosed)>& askReload();

    engine::EPlayMode GamePlayMode = engine::EPlayMode::HostPlayMode;
    int32_t RequestCount = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Loads "Assets/GameRes/Scenes/<sceneName>" from "FishPackage" (single, priority 100).
    static void LoadScene(const std::string& sceneName);
    static void Clear();

    void Application_lowMemory();
    // [int paused]: 0 (resumed) starts a check.
    void OnEventAppStatusChange(const engine::Args& payload);
    // [.., .., int version, int disableReload]: stores the switch; a version of 1 or more starts a
    // check. A shorter payload is logged and dropped.
    void OnEventCheckAppCdnUpdate(const engine::Args& payload);
    void CheckUpdate();
    engine::Routine CheckRemoteVersion();
    // The version file's URL on the main server, then the fallback, alternating; the query is the
    // UTC time in 100-nanosecond ticks since 0001-01-01.
    std::string GetPackageVersionRequestURL(const std::string& fileName);

    bool requesting() const { return _isRequestingRemoteVersion; }
    int32_t disableReload() const { return _disableReload; }

private:
    bool _isRequestingRemoteVersion = false;
    double _lastTimeStamp = 0;
    int32_t _disableReload = 0;
    framework::Callback _onPause, _onCdnUpdate;
};

}  // namespace startup
