#include "fishing/foundation/assets/PackageSystemAssets.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fishing/foundation/assets/AssetPackage.h"
#include "platform/assets/Font.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/TextAsset.h"
#include "platform/packages/ResourcePackage.h"

namespace fishing {

namespace {

class EngineHandle final : public PackageHandle {
public:
    explicit EngineHandle(std::shared_ptr<engine::AssetHandle> asset) : base_(asset), asset_(std::move(asset)) {}
    explicit EngineHandle(std::shared_ptr<engine::RawFileHandle> raw) : base_(raw), raw_(std::move(raw)) {}

    bool IsValid() const override {
        return base_ && base_->Status() == engine::EOperationStatus::Succeed && base_->IsValid();
    }
    void Release() override {
        if (base_) base_->Release();
    }
    engine::Object* AssetObject() const override { return IsValid() && asset_ ? asset_->AssetObject() : nullptr; }
    engine::GameObject* InstantiateSync(engine::Transform* parent) const override {
        return IsValid() && asset_ ? asset_->InstantiateSync(parent) : nullptr;
    }
    std::string GetText() const override {
        if (!IsValid()) return {};
        if (raw_) return raw_->GetRawFileText();
        auto* text = asset_->GetAssetObject<engine::TextAsset>();
        return text ? text->text() : std::string();
    }
    std::vector<uint8_t> GetBytes() const override {
        if (!IsValid()) return {};
        if (raw_) return raw_->GetRawFileData();
        auto* text = asset_->GetAssetObject<engine::TextAsset>();
        if (!text) return {};
        auto bytes = text->bytes();
        return {bytes.begin(), bytes.end()};
    }
    std::string GetRawFilePath() const override { return IsValid() && raw_ ? raw_->GetRawFilePath() : std::string(); }

private:
    std::shared_ptr<engine::HandleBase> base_;
    std::shared_ptr<engine::AssetHandle> asset_;
    std::shared_ptr<engine::RawFileHandle> raw_;
};

// One or more of the system's downloaders seen as one: totals add up, and it is over when all
// of them are, successful when all of them were.
class EngineDownloader final : public PackageDownloader {
public:
    EngineDownloader() = default;
    explicit EngineDownloader(std::shared_ptr<engine::ResourceDownloaderOperation> op) {
        if (op) parts_.push_back({std::move(op)});
    }

    int32_t TotalDownloadCount() const override {
        int32_t n = 0;
        for (const auto& p : parts_) n += p.op->TotalDownloadCount();
        return n;
    }
    int64_t TotalDownloadBytes() const override {
        int64_t n = 0;
        for (const auto& p : parts_) n += p.op->TotalDownloadBytes();
        return n;
    }
    size_t UnknownLocationCount() const override {
        size_t n = 0;
        for (const auto& p : parts_) n += p.op->UnknownLocations().size();
        return n;
    }
    int64_t CurrentDownloadBytes() const override {
        int64_t n = 0;
        for (const auto& p : parts_) n += p.op->CurrentDownloadBytes();
        return n;
    }
    void Combine(const PackageDownloader& other) override {
        const auto& o = static_cast<const EngineDownloader&>(other);
        for (const auto& p : o.parts_) parts_.push_back({p.op});
    }
    void BeginDownload() override {
        if (started_) return;
        started_ = true;
        for (size_t i = 0; i < parts_.size(); ++i) {
            auto& op = *parts_[i].op;
            op.OnDownloadProgressCallback = [this](int32_t, int32_t, int64_t, int64_t) { ReportProgress(); };
            op.OnDownloadOverCallback = [this, i](bool success) { PartOver(i, success); };
            op.BeginDownload();
        }
    }

    ~EngineDownloader() override {
        // Only the downloader that started the parts set their callbacks; one whose parts were
        // combined into another must leave them alone.
        if (!started_) return;
        for (auto& p : parts_) {
            p.op->OnDownloadProgressCallback = nullptr;
            p.op->OnDownloadOverCallback = nullptr;
        }
    }

private:
    struct Piece {
        std::shared_ptr<engine::ResourceDownloaderOperation> op;
        bool over = false;
    };
    void ReportProgress() {
        if (!OnDownloadProgressCallback) return;
        int32_t count = 0;
        for (const auto& p : parts_) count += p.op->CurrentDownloadCount();
        OnDownloadProgressCallback(TotalDownloadCount(), count, TotalDownloadBytes(), CurrentDownloadBytes());
    }
    void PartOver(size_t index, bool success) {
        parts_[index].over = true;
        success_ = success_ && success;
        for (const auto& p : parts_)
            if (!p.over) return;
        if (OnDownloadOverCallback) OnDownloadOverCallback(success_);
    }

    std::vector<Piece> parts_;
    bool started_ = false;
    bool success_ = true;
};

class EnginePackage final : public AssetPackage {
public:
    explicit EnginePackage(engine::ResourcePackage* package) : package_(package), name_(package->PackageName()) {}

    engine::ResourcePackage* package() const { return package_; }
    const std::string& PackageName() const override { return name_; }
    bool CheckLocationValid(const std::string& location) const override {
        return package_->CheckLocationValid(location);
    }
    std::shared_ptr<PackageHandle> LoadPrefabSync(const std::string& location) override {
        return std::make_shared<EngineHandle>(package_->LoadAssetSync<engine::Prefab>(location));
    }
    std::shared_ptr<PackageHandle> LoadFontSync(const std::string& location) override {
        return std::make_shared<EngineHandle>(package_->LoadAssetSync<engine::Font>(location));
    }
    std::shared_ptr<PackageHandle> LoadTextSync(const std::string& location) override {
        return std::make_shared<EngineHandle>(package_->LoadAssetSync<engine::TextAsset>(location));
    }
    std::shared_ptr<PackageHandle> LoadRawFileSync(const std::string& location) override {
        return std::make_shared<EngineHandle>(package_->LoadRawFileSync(location));
    }
    std::unique_ptr<PackageDownloader> CreateResourceDownloader(const std::vector<std::string>& tags, int maxParallel,
                                                                int retries, int timeoutSec) override {
        if (tags.empty()) return std::make_unique<EngineDownloader>();
        return std::make_unique<EngineDownloader>(
            package_->CreateResourceDownloader(tags, maxParallel, retries, timeoutSec));
    }
    std::unique_ptr<PackageDownloader> CreateBundleDownloader(const std::vector<std::string>& locations,
                                                              int maxParallel, int retries, int timeoutSec) override {
        if (locations.empty()) return std::make_unique<EngineDownloader>();
        return std::make_unique<EngineDownloader>(
            package_->CreateBundleDownloader(locations, maxParallel, retries, timeoutSec));
    }
    std::unique_ptr<PackageDownloader> CreatePackageDownloader(int maxParallel, int retries,
                                                               int timeoutSec) override {
        return std::make_unique<EngineDownloader>(package_->CreateResourceDownloader(maxParallel, retries, timeoutSec));
    }
    void UnloadUnusedAssets() override { package_->UnloadUnusedAssets(); }

private:
    engine::ResourcePackage* package_;
    std::string name_;
};

}  // namespace

void PackageSystemAssets::Install() {
    // One adapter per package, made again when the system's package of that name is a new one
    // (the reload path destroys and recreates the packages).
    auto adapters = std::make_shared<std::map<std::string, std::unique_ptr<EnginePackage>>>();
    AssetPackages::Install([adapters](const std::string& name) -> AssetPackage* {
        engine::ResourcePackage* package =
            engine::PackageSystem::Initialized() ? engine::PackageSystem::TryGetPackage(name) : nullptr;
        if (!package) {
            adapters->erase(name);
            return nullptr;
        }
        auto& slot = (*adapters)[name];
        if (!slot || slot->package() != package) slot = std::make_unique<EnginePackage>(package);
        return slot.get();
    });
}

}  // namespace fishing
