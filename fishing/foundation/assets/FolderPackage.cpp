/*
 * Serves an asset package from registered texts, prefab builders and fonts, with a folder on disk
 * behind the texts, and plays out downloads step by step. The Load methods wrap a location in a
 * Handle whose kind says what was found, and the handle reads the package's maps when asked. The
 * Create methods collect files that have not arrived into a Downloader, which does nothing until
 * BeginDownload puts it in the running list and the package's Step is called. Handles and
 * downloaders watch the package through a weak token, as they may outlive it.
 */
#include "fishing/foundation/assets/FolderPackage.h"

#include <algorithm>

#include "platform/assets/Font.h"
#include "platform/core/GameObject.h"
#include "services/files/FileUtils.h"

namespace fishing {

namespace {
// Tried in this order, so an exact file name wins, and "Config/a" finds "a.txt" before "a.bytes".
constexpr const char* kExtensions[] = {"", ".txt", ".bytes", ".json"};

}  // namespace

// Counts itself in the package while valid, so tests can see that holds are given back.
class FolderPackage::Handle final : public PackageHandle {
public:
    enum class Kind { Missing, Prefab, Font, Text, Raw };

    Handle(FolderPackage& owner, Kind kind, std::string location)
        : owner_(&owner), alive_(owner.alive_), kind_(kind), location_(std::move(location)) {
        // A Missing handle stays invalid from the start and is not counted, so its Release has
        // nothing to take back.
        if (kind_ != Kind::Missing) {
            valid_ = true;
            ++owner_->liveHandles_;
        }
    }
    // A handle dropped without an explicit Release still gives its count back.
    ~Handle() override { Release(); }

    // The token expires with the package, after which owner_ must not be followed; the other
    // readers check IsValid first for that reason.
    bool IsValid() const override { return valid_ && !alive_.expired(); }
    void Release() override {
        if (!valid_) return;
        // Cleared before the count is lowered, so a second Release, or the destructor after one,
        // does not count twice.
        valid_ = false;
        if (!alive_.expired()) --owner_->liveHandles_;
    }
    // Builds the object on the first request and lets the package own it. Later calls for the
    // location return the same pointer, even from another handle, and the pointer outlives
    // Release.
    engine::Object* AssetObject() const override {
        if (!IsValid() || (kind_ != Kind::Prefab && kind_ != Kind::Font)) return nullptr;
        auto it = owner_->assetByLocation_.find(location_);
        if (it != owner_->assetByLocation_.end()) return it->second;
        std::unique_ptr<engine::Object> object;
        if (kind_ == Kind::Font) object = std::make_unique<engine::Font>(location_, owner_->fonts_.at(location_));
        else object = std::make_unique<engine::Object>(location_);
        engine::Object* raw = object.get();
        owner_->assetObjects_.push_back(std::move(object));
        owner_->assetByLocation_[location_] = raw;
        return raw;
    }
    // Runs the registered builder on each call, so each call asks for a new instance. An empty
    // builder gives null.
    engine::GameObject* InstantiateSync(engine::Transform* parent) const override {
        if (!IsValid() || kind_ != Kind::Prefab) return nullptr;
        auto it = owner_->prefabs_.find(location_);
        return it == owner_->prefabs_.end() || !it->second ? nullptr : it->second(parent);
    }
    std::string GetText() const override {
        if (!IsValid() || (kind_ != Kind::Text && kind_ != Kind::Raw)) return {};
        // A registered text hides a file of the same location. The lookup happens at read time, so
        // an open handle sees a text replaced by AddText. An unreadable file reads as "".
        if (auto it = owner_->texts_.find(location_); it != owner_->texts_.end()) return it->second;
        auto file = owner_->FileFor(location_);
        return file ? services::FileUtils::ReadStringFromFile(file->string()).value_or("") : std::string();
    }
    std::vector<uint8_t> GetBytes() const override {
        std::string text = GetText();
        return {text.begin(), text.end()};
    }
    std::string GetRawFilePath() const override {
        // A raw location that exists as a registered text alone has no file, so its path is "".
        if (!IsValid() || kind_ != Kind::Raw) return {};
        auto file = owner_->FileFor(location_);
        return file ? file->string() : std::string();
    }

private:
    FolderPackage* owner_;
    std::weak_ptr<bool> alive_;
    Kind kind_;
    std::string location_;
    bool valid_ = false;
};

// Holds plain pointers to the package's RemoteFile entries, so what arrives here is seen by the
// other downloaders too.
class FolderPackage::Downloader final : public PackageDownloader {
public:
    Downloader(FolderPackage& owner, std::vector<RemoteFile*> files, int retries)
        : owner_(&owner), alive_(owner.alive_), files_(std::move(files)), retries_(retries) {}
    ~Downloader() override {
        if (alive_.expired()) return;
        auto& running = owner_->running_;
        // Takes this object off the running list, so that Step does not call a destroyed
        // downloader.
        running.erase(std::remove(running.begin(), running.end(), this), running.end());
    }

    int32_t TotalDownloadCount() const override { return static_cast<int32_t>(files_.size()); }
    int64_t TotalDownloadBytes() const override {
        int64_t total = 0;
        for (auto* f : files_) total += f->bytes;
        return total;
    }
    int64_t CurrentDownloadBytes() const override { return current_; }
    void Combine(const PackageDownloader& other) override {
        // The cast requires other to be a Downloader of this class. Files are compared by pointer,
        // so one present in both is counted once.
        for (auto* f : static_cast<const Downloader&>(other).files_)
            if (std::find(files_.begin(), files_.end(), f) == files_.end()) files_.push_back(f);
    }
    void BeginDownload() override {
        // A repeated call is ignored, which keeps this object in the running list once at most.
        if (started_ || alive_.expired()) return;
        started_ = true;
        owner_->running_.push_back(this);
    }

    // One attempt for every file still missing; true when the download has ended.
    bool Step() {
        bool failed = false;
        for (auto* f : files_) {
            if (f->arrived) continue;
            // The remaining failures belong to the file, the attempts to this downloader. With 3
            // failures and retries 1, the first download fails on its second step and leaves 1; a
            // new one misses once, then the file arrives.
            if (f->failuresLeft == kNeverArrives || f->failuresLeft > 0) {
                if (f->failuresLeft > 0) --f->failuresLeft;
                int& attempts = attempts_[f];
                // retries counts attempts after the first: with 2, the third failed attempt ends
                // the download. The loop still goes on, so other files can arrive in the same
                // step.
                if (++attempts > retries_) failed = true;
                continue;
            }
            f->arrived = true;
            current_ += f->bytes;
            ++doneCount_;
        }
        // This callback must not destroy the downloader, as its members are read again below.
        if (OnDownloadProgressCallback)
            OnDownloadProgressCallback(TotalDownloadCount(), doneCount_, TotalDownloadBytes(), current_);
        // An empty file list meets 0 == 0 and ends with success on the first step.
        bool done = failed || doneCount_ == TotalDownloadCount();
        if (done && OnDownloadOverCallback) OnDownloadOverCallback(!failed);
        return done;
    }

private:
    FolderPackage* owner_;
    std::weak_ptr<bool> alive_;
    std::vector<RemoteFile*> files_;
    std::map<RemoteFile*, int> attempts_;
    int retries_;
    int64_t current_ = 0;
    int32_t doneCount_ = 0;
    bool started_ = false;
};

// Handles and downloaders keep weak references to alive_, which tell them whether the package
// still exists.
FolderPackage::FolderPackage(std::string name, std::filesystem::path root)
    : name_(std::move(name)), root_(std::move(root)), alive_(std::make_shared<bool>(true)) {}

FolderPackage::~FolderPackage() = default;

std::optional<std::filesystem::path> FolderPackage::FileFor(const std::string& location) const {
    // With an empty root the package serves registered entries alone.
    if (root_.empty() || location.empty()) return std::nullopt;
    std::filesystem::path relative(location);
    // Locations are package paths: never let one leave the folder.
    if (relative.is_absolute()) return std::nullopt;
    // Whole path parts are compared, so "a/../b" is refused while "a..b" is accepted.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    for (const char* ext : kExtensions) {
        std::filesystem::path p = root_ / (location + ext);
        // With the error code overload a path that cannot be queried counts as absent instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

// True for a location of any kind, so it does not promise that a given Load method succeeds: a
// file in the folder passes here, yet LoadPrefabSync gives an invalid handle for it.
bool FolderPackage::CheckLocationValid(const std::string& location) const {
    return texts_.count(location) || prefabs_.count(location) || fonts_.count(location) ||
           FileFor(location).has_value();
}

std::shared_ptr<PackageHandle> FolderPackage::LoadPrefabSync(const std::string& location) {
    return std::make_shared<Handle>(*this, prefabs_.count(location) ? Handle::Kind::Prefab : Handle::Kind::Missing,
                                    location);
}

std::shared_ptr<PackageHandle> FolderPackage::LoadFontSync(const std::string& location) {
    return std::make_shared<Handle>(*this, fonts_.count(location) ? Handle::Kind::Font : Handle::Kind::Missing,
                                    location);
}

std::shared_ptr<PackageHandle> FolderPackage::LoadTextSync(const std::string& location) {
    bool found = texts_.count(location) || FileFor(location).has_value();
    return std::make_shared<Handle>(*this, found ? Handle::Kind::Text : Handle::Kind::Missing, location);
}

// Finds the same locations as LoadTextSync; the Raw kind additionally lets the handle report a
// file path.
std::shared_ptr<PackageHandle> FolderPackage::LoadRawFileSync(const std::string& location) {
    bool found = texts_.count(location) || FileFor(location).has_value();
    return std::make_shared<Handle>(*this, found ? Handle::Kind::Raw : Handle::Kind::Missing, location);
}

void FolderPackage::AddText(const std::string& location, std::string text) { texts_[location] = std::move(text); }
void FolderPackage::AddPrefab(const std::string& location, PrefabBuilder builder) {
    prefabs_[location] = std::move(builder);
}
void FolderPackage::AddFont(const std::string& location, std::string settings) {
    fonts_[location] = std::move(settings);
}

// Registers a download entry without making the location loadable. With failuresBeforeArrival 2
// the file arrives on the third attempt, if the retries allow it. Adding a location twice gives
// two entries.
void FolderPackage::AddRemoteFile(const std::string& location, std::vector<std::string> tags, int64_t bytes,
                                  int failuresBeforeArrival) {
    auto f = std::make_unique<RemoteFile>();
    f->location = location;
    f->tags = std::move(tags);
    f->bytes = bytes;
    f->failuresLeft = failuresBeforeArrival;
    // Entries are held by unique_ptr, so pointers kept by downloaders stay valid when remote_
    // grows.
    remote_.push_back(std::move(f));
}

// Records the settings of each request in created_. Of the three, retries alone affects how the
// download runs.
std::unique_ptr<PackageDownloader> FolderPackage::MakeDownloader(std::vector<RemoteFile*> files, int maxParallel,
                                                                 int retries, int timeoutSec) {
    created_.push_back({maxParallel, retries, timeoutSec});
    return std::make_unique<Downloader>(*this, std::move(files), retries);
}

std::unique_ptr<PackageDownloader> FolderPackage::CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                           int maxParallel, int retries,
                                                                           int timeoutSec) {
    std::vector<RemoteFile*> files;
    for (auto& f : remote_) {
        if (f->arrived) continue;
        // One shared tag is enough, and a file with several matching tags is still listed once.
        // Empty tags select nothing.
        bool tagged = std::any_of(f->tags.begin(), f->tags.end(), [&](const std::string& t) {
            return std::find(tags.begin(), tags.end(), t) != tags.end();
        });
        if (tagged) files.push_back(f.get());
    }
    return MakeDownloader(std::move(files), maxParallel, retries, timeoutSec);
}

std::unique_ptr<PackageDownloader> FolderPackage::CreateBundleDownloader(const std::vector<std::string>& locations,
                                                                         int maxParallel, int retries,
                                                                         int timeoutSec) {
    std::vector<RemoteFile*> files;
    // Locations must match exactly; unknown ones are ignored, and the result may be a downloader
    // without files.
    for (auto& f : remote_)
        if (!f->arrived && std::find(locations.begin(), locations.end(), f->location) != locations.end())
            files.push_back(f.get());
    return MakeDownloader(std::move(files), maxParallel, retries, timeoutSec);
}

std::unique_ptr<PackageDownloader> FolderPackage::CreatePackageDownloader(int maxParallel, int retries,
                                                                          int timeoutSec) {
    std::vector<RemoteFile*> files;
    for (auto& f : remote_)
        if (!f->arrived) files.push_back(f.get());
    return MakeDownloader(std::move(files), maxParallel, retries, timeoutSec);
}

void FolderPackage::Step() {
    // A download that ends is dropped from the running list before its end callback could
    // destroy it.
    std::vector<Downloader*> running = running_;
    // Walks a copy because callbacks may change running_. A download begun in a callback is not in
    // the copy and gets its first attempt on the next call.
    for (auto* d : running) {
        // An earlier callback in this round may have destroyed d, which took it off the list, so
        // the pointer is checked before use.
        if (std::find(running_.begin(), running_.end(), d) == running_.end()) continue;
        running_.erase(std::remove(running_.begin(), running_.end(), d), running_.end());
        // An unfinished download goes back to the end of the list; a finished one is not touched
        // again, as its end callback may have destroyed it.
        if (!d->Step()) running_.push_back(d);
    }
}

}  // namespace fishing
