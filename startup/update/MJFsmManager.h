#pragma once
// The hall's manager of the fishing game's package ("FishPackage"): prepares it, brings its
// manifest to the server's version, and downloads its tagged files on request of the fishing
// plug-in. Failed version or manifest requests are tried again after a growing pause.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"
#include "platform/packages/PackageServices.h"

namespace engine {
class ResourceDownloaderOperation;
}

namespace startup {

class MJFsmManager : public framework::MonoSingleton<MJFsmManager> {
    ENGINE_COMPONENT(MJFsmManager, "MJFsmManager")
public:
    // Status values of the fishing plug-in: 0 not downloaded, 2 ready.
    using StatusAction = std::function<void(int status, int64_t bytes)>;
    static constexpr double kFirstRetryDelay = 1.0, kMaxRetryDelay = 60.0;

    // The fishing plug-in's InitRes (above this layer), run once the package is prepared.
    static inline std::function<void()> initRes;

    bool OpenFishDN = true;
    engine::EPlayMode PlayMode = engine::EPlayMode::HostPlayMode;
    std::shared_ptr<engine::ResourceDownloaderOperation> AutoDownloader;
    StatusAction m_action;
    // The manifest of a built fishing package version, for editor simulation.
    std::string simulateManifestPath;

    void Init();
    void CheckVersion(StatusAction action);
    void SyncAssets(std::function<void(float)> OnProgress, std::function<void(bool)> OnFinish);

    // The fishing content hosts: base + version folder + "/android", the rule of the fishing
    // launcher, so both read the same manifests.
    static std::string GetHostServerURL();
    static std::string GetHostServerFallbackURL();
    // The pause before the n-th retry (n from 1): doubling from the first, at most the maximum.
    static double RetryDelay(int retry);

    int failures() const { return failures_; }

private:
    engine::Routine CreatePackage();
    engine::Routine UpdatePackage();
    int failures_ = 0;
};

}  // namespace startup
