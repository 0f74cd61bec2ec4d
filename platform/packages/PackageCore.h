#pragma once
// Inside a package: what its operations and handles share. Not for users of packages.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/packages/PackageCache.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/PackageOperation.h"
#include "platform/packages/PackageServices.h"

namespace engine {

class AppPackage;
class AssetBundle;
class InitializationOperation;
class WebRequest;

struct PackageCore {
    explicit PackageCore(std::string packageName);
    ~PackageCore();

    std::string name;
    PackageCache cache;
    EOperationStatus initStatus = EOperationStatus::None;
    std::shared_ptr<InitializationOperation> initOp;
    std::shared_ptr<InitializeParameters> params;
    std::shared_ptr<const PackageManifest> manifest;  // the active one, or null
    std::string simulateDir;                          // editor simulation: the build's folder
    std::unique_ptr<AppPackage> app;
    bool destroyed = false;
    // Raised by ForceUnloadAllAssets: holds taken before it are void.
    uint64_t generation = 1;

    struct Loaded {
        // Null for a raw file. A handle, not a pointer: the engine's reset may unload every bundle
        // before the packages let go of theirs.
        Ref<AssetBundle> bundle;
        std::string path;               // raw file on disk
        std::vector<uint8_t> bytes;     // raw file read from the app package
        std::vector<std::string> depends;
        int refs = 0;
    };
    std::unordered_map<std::string, Loaded> loaded;

    EPlayMode mode() const;
    IDecryptionServices* decryption() const;
    IRemoteServices* remote() const;

    // The entry of a package file inside the app package.
    std::string AppEntry(const std::string& fileName) const;
    // Whether the app package ships the file (host mode asks the query services).
    bool Shipped(const std::string& fileName);
    // Whether the file is present locally and matches the manifest.
    bool Available(const PackageBundle& bundle);

    // Loads the bundle (and what it depends on) and takes one hold on each; false with *error.
    bool Acquire(const PackageBundle& bundle, std::string* error);
    void ReleaseHold(const std::string& fileName);
    // One more hold on a loaded file and on what it depends on.
    void HoldLoaded(const std::string& fileName);
    void UnloadUnused();
    void UnloadAll();

    // The active manifest's files that are not present locally, in manifest order (none outside
    // host mode): all of them, or those carrying any of the tags.
    std::vector<PackageBundle> Missing(const std::vector<std::string>* tags);
    // The same for the files holding the locations and the files those depend on; locations the
    // manifest does not know go to *unknown.
    std::vector<PackageBundle> MissingFor(const std::vector<std::string>& locations, std::vector<std::string>* unknown);

    void Warn(const std::string& text) const;

private:
    // Where a bundle's file is: a verified local file, or verified bytes from the app package.
    struct Located {
        std::string path;
        std::vector<uint8_t> bytes;
        bool fromApp = false;
    };
    bool AcquireOne(const PackageBundle& bundle, std::string* error, int depth);
    bool Locate(const PackageBundle& bundle, Located* where, std::string* error);
    // Opens the located file by the bundle's load kind; null with *why.
    AssetBundle* LoadBundle(const PackageBundle& bundle, Located& where, std::string* why);
    std::vector<PackageBundle> MissingOf(const std::vector<char>& wanted);
    bool VerifyBytes(const PackageBundle& bundle, const std::vector<uint8_t>& bytes);
    std::unordered_set<std::string> verifiedElsewhere_;  // folder and app-package files checked
};

// One file from the content servers: the main URL first, the fallback after a failure.
class RemoteFetch {
public:
    RemoteFetch(IRemoteServices* remote, std::string fileName, int timeoutSec, uint64_t maxBytes, bool appendTicks);
    ~RemoteFetch();
    // False while the request runs; then ok() and text() or error().
    bool Poll();
    bool ok() const { return ok_; }
    const std::string& text() const { return text_; }
    const std::string& error() const { return error_; }
    void Abort();

private:
    struct Failure {
        std::string url, reason;
    };
    void Send(const std::string& url);
    std::string FailureText() const;
    std::vector<std::string> urls_;
    std::vector<Failure> failures_;
    size_t index_ = 0;
    int timeout_;
    uint64_t maxBytes_;
    std::unique_ptr<WebRequest> request_;
    bool ok_ = false;
    bool done_ = false;
    std::string text_, error_;
};

}  // namespace engine
