#pragma once
// The operations a package hands out for its life cycle: initialisation, the version request,
// the manifest update and the clean-up of unused cached files. Get them from ResourcePackage.
#include <memory>
#include <string>
#include <vector>

#include "platform/packages/PackageOperation.h"

namespace engine {

struct PackageCore;
class RemoteFetch;

class InitializationOperation final : public PackageOperation {
public:
    InitializationOperation(std::shared_ptr<PackageCore> core);
    ~InitializationOperation() override;

private:
    void OnUpdate() override;
    std::weak_ptr<PackageCore> core_;
};

// The version text the content server publishes ("PackageManifest_<package>.version"); in the
// editor and offline modes, the version of the manifest at hand.
class RequestPackageVersionOperation final : public PackageOperation {
public:
    RequestPackageVersionOperation(std::shared_ptr<PackageCore> core, bool appendTimeTicks, int timeoutSec);
    ~RequestPackageVersionOperation() override;
    const std::string& PackageVersion() const { return version_; }

private:
    void OnUpdate() override;
    void OnAbort() override;
    std::weak_ptr<PackageCore> core_;
    bool appendTimeTicks_;
    int timeout_;
    std::unique_ptr<RemoteFetch> fetch_;
    std::string version_;
};

// Makes the manifest of a version the package's active one: from the local copy when it is
// intact, else from the content server (its hash file first, then the manifest, checked
// against it).
class UpdatePackageManifestOperation final : public PackageOperation {
public:
    UpdatePackageManifestOperation(std::shared_ptr<PackageCore> core, std::string version, bool autoSaveVersion,
                                   int timeoutSec);
    ~UpdatePackageManifestOperation() override;
    // Records the version as the package's local one (read again by the next initialisation).
    // Only after the update succeeded; false otherwise.
    bool SavePackageVersion();

private:
    void OnUpdate() override;
    void OnAbort() override;
    bool Activate(const std::string& text);
    std::weak_ptr<PackageCore> core_;
    std::string version_;
    bool autoSave_;
    int timeout_;
    int step_ = 0;
    std::string hash_;
    std::unique_ptr<RemoteFetch> fetch_;
};

// Removes the cached files (and partial downloads, and manifests of other versions) that the
// active manifest does not name, a few per frame within the time slice.
class ClearUnusedCacheFilesOperation final : public PackageOperation {
public:
    explicit ClearUnusedCacheFilesOperation(std::shared_ptr<PackageCore> core);
    ~ClearUnusedCacheFilesOperation() override;
    size_t RemovedCount() const { return removed_; }

private:
    void OnUpdate() override;
    std::weak_ptr<PackageCore> core_;
    bool listed_ = false;
    std::vector<std::string> candidates_;
    size_t next_ = 0;
    size_t removed_ = 0;
};

}  // namespace engine
