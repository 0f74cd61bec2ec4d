#pragma once
// The fishing side's start-up update machine: it takes the content and server addresses from the
// native layer, initialises "BasePackage" and "FishPackage", brings both manifests to the content
// servers' version, checks storage and downloads the missing files, removes unused cached files
// of "FishPackage", then starts the game and loads "login". It reports to the boot window only
// through the resource event messages; a failure parks the machine in the failed node until the
// window calls HandleOperation. Main thread only; the machine advances once per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/instances/SingletonRegistry.h"
#include "platform/packages/PackageServices.h"
#include "startup/fsm/NodeMachine.h"
#include "startup/update/FsmTypes.h"

namespace engine {
class ClearUnusedCacheFilesOperation;
class ResourceDownloaderOperation;
class ResourcePackage;
}  // namespace engine

namespace startup {

// A single instance of the fishing group of the instance registry.
class FsmManager final : public engine::ISingleton {
public:
    static constexpr int kRequestTimeout = 30;
    static constexpr int kDownloadParallel = 10, kDownloadTries = 3, kDownloadTimeout = 60;
    static constexpr int64_t kClearTimeSliceMs = 100;
    static constexpr uint32_t kReadBufferSize = 2048;

    struct CreateParameters {
        engine::EPlayMode PlayMode = engine::EPlayMode::HostPlayMode;
    };

    // What the machine asks of the app around it. The defaults talk to the fishing platform
    // interface and the client's services; the runner and tests replace single entries.
    struct Host {
        std::function<std::string()> serverUrl;
        std::function<std::string()> cdnUrl;
        // Free storage in bytes; negative when unknown.
        std::function<int64_t()> freeSpace;
        std::function<void(int eventId, const std::vector<std::pair<std::string, std::string>>& fields)> report;
        // The boot window's set-up, from the first node.
        std::function<void()> initWindow;
        // The last node's work after its pause: the hot-update host, the asset layer, the game's
        // data. False when the game code refused to start.
        std::function<bool()> startGame;
        std::function<void(const std::string& scene)> loadScene;
        // The boot message box without a retry button.
        std::function<void(const std::string& text)> showMessage;
        std::string simulateManifestPath;
    };
    static Host& host();

    // Creates the single instance and its nine nodes; a second call answers the existing one.
    static FsmManager* Create(const CreateParameters& p);
    // The live instance, or null.
    static FsmManager* Instance() { return engine::SingletonRegistry::GetSingleton<FsmManager>(); }
    static FsmManager* GetInstance() { return Instance(); }
    // The spelling is the scripts'.
    static void DestorySingle() { engine::SingletonRegistry::DestroySingleton<FsmManager>(); }
    // The creation hook: the machine and its nodes.
    void OnCreate(const CreateParameters& p);

    engine::EPlayMode PlayMode = engine::EPlayMode::HostPlayMode;
    bool OpenClearUnused = true;
    bool EnableGameObjectPool = true;
    std::shared_ptr<engine::ResourceDownloaderOperation> BaseDownloader;
    std::shared_ptr<engine::ResourceDownloaderOperation> FishDownloader;

    // The first call starts the machine at "FsmPrepare"; later calls do nothing.
    void Run();
    void Transition(const std::string& nodeName);
    // The boot window's answer (retry a failed node, or start the download). Another value
    // throws std::logic_error whose text is the value.
    void HandleOperation(int operation);
    void HandleOperation(EResourceOperation operation) { HandleOperation(static_cast<int>(operation)); }

    std::string_view CurrentNode() const { return _fsm ? _fsm->CurrentNode() : std::string_view(); }
    const NodeMachine* machine() const { return _fsm.get(); }

    // Splits a content URL "<base>/<version>/<platform>/" into base (ending in "/") and version.
    // False, with both left alone, when the URL has no such form.
    static bool ParseCdnUrl(const std::string& url, std::string& base, std::string& version);
    // Need 0, unknown free space (negative) or free space above the need pass.
    static bool CheckStorage(int64_t needBytes, int64_t freeBytes);
    static std::string GetHostServerURL();
    static std::string GetHostServerFallbackURL();

    void OnUpdate() override;

    // Internal steps the nodes run.
    void Prepare();
    void StartRoutine(engine::Routine routine);
    engine::Routine InitPackages();
    engine::Routine UpdateManifests();
    void CreateDownloaders();
    engine::Routine DownloadWebFiles();
    engine::Routine ClearUnusedFiles();
    void PollClearProgress();
    engine::Routine StartGame();

private:
    engine::Routine InitPackage(const char* name, bool& succeeded);
    engine::Routine UpdatePackage(const char* name, bool& succeeded);
    engine::Routine Download(std::shared_ptr<engine::ResourceDownloaderOperation> downloader, bool& succeeded);
    std::shared_ptr<engine::InitializeParameters> Parameters() const;

    std::unique_ptr<NodeMachine> _fsm;
    bool _isRun = false;
    std::shared_ptr<engine::ClearUnusedCacheFilesOperation> _op;
    int32_t _lastProgress = -1;
};

}  // namespace startup
