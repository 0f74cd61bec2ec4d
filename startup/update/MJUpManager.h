#pragma once
// The mahjong app's start-up update machine: it asks the login service whether a newer app
// exists, brings the hall package ("MjPackage") to the content servers' version, downloads the
// missing files of the tags "base", "lua" and "table", removes unused cached files, and then
// starts the Lua runtime (or, back at the login screen after new files arrived, restarts it).
// It reports on the notification bus with "MJFSM..." events that the loading window answers
// through HandleOperation. Main thread only; the machine advances once per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"
#include "platform/packages/PackageServices.h"
#include "startup/fsm/NodeMachine.h"
#include "startup/update/FsmTypes.h"

namespace engine {
class ResourceDownloaderOperation;
class ResourcePackage;
}  // namespace engine

namespace startup {

struct MJFsmEvents {
    static constexpr const char* StatesChange = "MJFSMStatesChange";
    static constexpr const char* ManifestUpdateFailed = "MJFSMManifestUpdateFailedMsg";
    static constexpr const char* FoundNewApp = "MJFSMFoundNewAppMsg";
    static constexpr const char* LowStorageSpace = "MJFSMLowStorageSpaceMsg";
    static constexpr const char* FoundUpdateFiles = "MJFSMFoundUpdateFilesMsg";
    static constexpr const char* DownloadProgress = "MJFSMDownloadProgressMsg";
    static constexpr const char* WebFileDownloadFailed = "MJFSMWebFileDownloadFailedMsg";
    static constexpr const char* InitAssetBundleOk = "InitAssetBundleOk";
};

class MJUpManager : public framework::MonoSingleton<MJUpManager> {
    ENGINE_COMPONENT(MJUpManager, "MJUpManager")
public:
    static constexpr const char* MJPackageName = "MjPackage";
    static constexpr int kRequestTimeout = 30;
    static constexpr int kDownloadParallel = 10, kDownloadTries = 3, kDownloadTimeout = 60;

    struct CreateParameters {
        engine::EPlayMode PlayMode = engine::EPlayMode::HostPlayMode;
    };

    // What the machine asks of the app around it. The defaults talk to the client's services
    // (loading window, native storage query, Lua host, windows, atlases, audio); the runner and
    // tests replace single entries. Emptied by an engine reset.
    struct Host {
        std::function<void()> initLoadingWindow;
        // Free storage in MiB as decimal text.
        std::function<std::string()> freeDiskSpace;
        // Starts the Lua runtime with its per-frame driver on the owner; throws when it cannot.
        std::function<void(engine::MonoBehaviour& owner)> startLua;
        // Loads the hall's sprite atlases.
        std::function<void()> loadAtlases;
        // Releases the hall's windows, kept assets, atlases, audio assets and cached Lua
        // functions before a restart of the Lua runtime.
        std::function<void()> releaseHall;
        // Removes the Lua per-frame driver, then collects and closes the Lua runtime.
        std::function<void()> destroyLooper;
        std::function<void()> closeLua;
        // The manifest file of a built package version, for editor simulation.
        std::string simulateManifestPath;
    };
    static Host& host();

    // Creates the single instance (play mode from the parameters), installs its play mode as the
    // framework's answer and adds the ten nodes. A second call answers the existing instance.
    static MJUpManager* Create(const CreateParameters& p);

    engine::EPlayMode PlayMode = engine::EPlayMode::HostPlayMode;
    bool FoundNewApp = false;
    bool ForceInstall = false;
    bool IsSkep = false;
    std::string AppURL;
    // What the version check said of the new app package, for the check before its install.
    int64_t AppSize = 0;
    std::string AppSha256;
    bool OpenClearUnused = true;
    bool EnableGameObjectPool = true;
    std::shared_ptr<engine::ResourceDownloaderOperation> AutoDownloader;
    bool IsDown = false;

    // The first call starts the machine at "MJFsmPrepare"; later calls do nothing.
    void Run();
    // Back at the login screen: the loading window again, then "MJFsmResourceManifest".
    void BackToLogin();
    void Transition(const std::string& nodeName);
    // The loading window's answer. A manifest retry while the package is not initialised
    // initialises it again. Another value throws std::logic_error ("not implemented: <value>").
    void HandleOperation(int operation);
    void HandleOperation(MJEResourceOperation operation) { HandleOperation(static_cast<int>(operation)); }

    std::string_view CurrentNode() const { return _fsm ? _fsm->CurrentNode() : std::string_view(); }
    const NodeMachine* machine() const { return _fsm.get(); }
    engine::ResourcePackage* package() const;

    void Update() override;
    void OnDestroy() override;

    // What the version check says of a newer app.
    struct NewApp {
        std::string url;
        bool forced = false;
        int64_t size = 0;
        std::string sha256;
    };
    // The newer app the answer announces for this client id; none when it announces none (or is
    // no JSON object).
    static std::optional<NewApp> ParseVersionAnswer(const std::string& text, const std::string& clientId,
                                                    float bundleVersion);
    // The version check's answer for this client id: sets FoundNewApp, AppURL, IsSkep (and the
    // package's size and digest) when it announces a newer app than the running one.
    void ApplyVersionAnswer(const std::string& text, const std::string& clientId, float bundleVersion);
    // The free-storage check: need 0, unknown or negative free space, or free above need pass.
    static bool CheckStorage(int64_t needBytes, const std::string& freeMiBText);

    // Internal steps the nodes run.
    void Report(MJEResourceStates state);
    void StartRoutine(engine::Routine routine);
    engine::Routine InitPackage();
    engine::Routine UpdateManifest();
    void CreateDownloader();
    engine::Routine DownloadWebFiles();
    engine::Routine ClearUnusedFiles();
    void StartGame();
    engine::Routine LoadingRoutine();
    engine::Routine RestartRoutine();

private:
    std::unique_ptr<NodeMachine> _fsm;
    bool _isRun = false;
};

}  // namespace startup
