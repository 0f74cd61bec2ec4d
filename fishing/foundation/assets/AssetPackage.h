#pragma once
// What the fishing asset access needs of one resource package: synchronous loads with handles,
// "is this a known location" and downloaders for tags, locations or the whole package. The
// client's resource package system backs it in the game; tests back it with a folder
// (FolderPackage). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Object;
class Transform;
}  // namespace engine

namespace fishing {

// One load. Valid from a successful load until Release (or the package drops it).
class PackageHandle {
public:
    virtual ~PackageHandle() = default;
    virtual bool IsValid() const = 0;
    // Gives the hold on the asset back; repeated calls do nothing.
    virtual void Release() = 0;
    // The loaded asset (a template, a font, ...), or null.
    virtual engine::Object* AssetObject() const = 0;
    // A new instance of a loaded template, or null when the asset is not a template.
    virtual engine::GameObject* InstantiateSync(engine::Transform* parent = nullptr) const = 0;
    // Text and bytes of a text asset or a raw file; empty when not loaded.
    virtual std::string GetText() const = 0;
    virtual std::vector<uint8_t> GetBytes() const = 0;
    // A raw file's path on disk; "" when it has none.
    virtual std::string GetRawFilePath() const = 0;
};

// A download of what the cache lacks. The callbacks run on the main thread.
class PackageDownloader {
public:
    virtual ~PackageDownloader() = default;
    virtual int32_t TotalDownloadCount() const = 0;
    virtual int64_t TotalDownloadBytes() const = 0;
    virtual int64_t CurrentDownloadBytes() const = 0;
    // Adds another downloader's files to this one (before BeginDownload).
    virtual void Combine(const PackageDownloader& other) = 0;
    virtual void BeginDownload() = 0;

    std::function<void(int32_t totalCount, int32_t currentCount, int64_t totalBytes, int64_t currentBytes)>
        OnDownloadProgressCallback;
    std::function<void(bool success)> OnDownloadOverCallback;
};

class AssetPackage {
public:
    virtual ~AssetPackage() = default;
    virtual const std::string& PackageName() const = 0;
    virtual bool CheckLocationValid(const std::string& location) const = 0;

    // Each returns a handle; a failed load gives a handle that is not valid (never null).
    virtual std::shared_ptr<PackageHandle> LoadPrefabSync(const std::string& location) = 0;
    virtual std::shared_ptr<PackageHandle> LoadFontSync(const std::string& location) = 0;
    virtual std::shared_ptr<PackageHandle> LoadTextSync(const std::string& location) = 0;
    virtual std::shared_ptr<PackageHandle> LoadRawFileSync(const std::string& location) = 0;

    // Downloaders of the files the cache lacks: those carrying any of the tags, those holding the
    // locations, or all of the package.
    virtual std::unique_ptr<PackageDownloader> CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                        int maxParallel, int retries,
                                                                        int timeoutSec) = 0;
    virtual std::unique_ptr<PackageDownloader> CreateBundleDownloader(const std::vector<std::string>& locations,
                                                                      int maxParallel, int retries,
                                                                      int timeoutSec) = 0;
    virtual std::unique_ptr<PackageDownloader> CreatePackageDownloader(int maxParallel, int retries,
                                                                       int timeoutSec) = 0;

    virtual void UnloadUnusedAssets() = 0;
};

// Where Asset finds the packages by name ("FishPackage", "BasePackage"). Start-up installs the
// client's package system here; tests install folder packages.
class AssetPackages {
public:
    using Provider = std::function<AssetPackage*(const std::string& packageName)>;
    static void Install(Provider provider);
    // Null when none is installed or the provider has no such package.
    static AssetPackage* Get(const std::string& packageName);
    static void Reset();
};

}  // namespace fishing
