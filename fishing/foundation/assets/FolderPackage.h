#pragma once
// An AssetPackage backed by a folder, for tests and tools: a location is a file path below the
// root (tried as it is, then with ".txt", ".bytes" and ".json"), and templates and fonts are
// registered in memory. Its downloads are scripted: each file to download names its tags, its
// size and how many attempts fail before it arrives (or that it never does); Step() makes one
// attempt for every running download. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fishing/foundation/assets/AssetPackage.h"

namespace fishing {

class FolderPackage final : public AssetPackage {
public:
    using PrefabBuilder = std::function<engine::GameObject*(engine::Transform* parent)>;
    static constexpr int kNeverArrives = -1;

    FolderPackage(std::string name, std::filesystem::path root);
    ~FolderPackage() override;

    const std::string& PackageName() const override { return name_; }
    bool CheckLocationValid(const std::string& location) const override;
    std::shared_ptr<PackageHandle> LoadPrefabSync(const std::string& location) override;
    std::shared_ptr<PackageHandle> LoadFontSync(const std::string& location) override;
    std::shared_ptr<PackageHandle> LoadTextSync(const std::string& location) override;
    std::shared_ptr<PackageHandle> LoadRawFileSync(const std::string& location) override;
    std::unique_ptr<PackageDownloader> CreateResourceDownloader(const std::vector<std::string>& tags, int maxParallel,
                                                                int retries, int timeoutSec) override;
    std::unique_ptr<PackageDownloader> CreateBundleDownloader(const std::vector<std::string>& locations,
                                                              int maxParallel, int retries, int timeoutSec) override;
    std::unique_ptr<PackageDownloader> CreatePackageDownloader(int maxParallel, int retries, int timeoutSec) override;
    void UnloadUnusedAssets() override { ++unloadCalls_; }

    // In-memory assets.
    void AddText(const std::string& location, std::string text);
    void AddPrefab(const std::string& location, PrefabBuilder builder);
    void AddFont(const std::string& location);

    // A file the cache lacks: found by its tags or its location.
    void AddRemoteFile(const std::string& location, std::vector<std::string> tags, int64_t bytes,
                       int failuresBeforeArrival = 0);
    // One attempt for each file of each running download.
    void Step();

    // What the tests look at.
    int liveHandles() const { return liveHandles_; }
    int unloadCalls() const { return unloadCalls_; }
    struct DownloaderLimits {
        int maxParallel, retries, timeoutSec;
    };
    const std::vector<DownloaderLimits>& createdDownloaders() const { return created_; }

private:
    class Handle;
    class Downloader;
    struct RemoteFile {
        std::string location;
        std::vector<std::string> tags;
        int64_t bytes = 0;
        int failuresLeft = 0;
        bool arrived = false;
    };
    std::optional<std::filesystem::path> FileFor(const std::string& location) const;
    std::unique_ptr<PackageDownloader> MakeDownloader(std::vector<RemoteFile*> files, int maxParallel, int retries,
                                                      int timeoutSec);

    std::string name_;
    std::filesystem::path root_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, PrefabBuilder> prefabs_;
    std::set<std::string> fonts_;
    std::vector<std::unique_ptr<RemoteFile>> remote_;
    std::vector<Downloader*> running_;
    std::vector<DownloaderLimits> created_;
    std::vector<std::unique_ptr<engine::Object>> assetObjects_;
    std::map<std::string, engine::Object*> assetByLocation_;
    std::shared_ptr<bool> alive_;
    int liveHandles_ = 0;
    int unloadCalls_ = 0;
};

}  // namespace fishing
