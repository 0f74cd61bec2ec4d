/*
 * Takes a package from its first manifest to later versions, as operations stepped once per frame.
 * They share one PackageCore, held weakly, so each step locks it first and fails once the package
 * is gone. Initialisation has to succeed before a version request or an update, because both test
 * initStatus; the clean-up needs only an active manifest. A manifest from the cache, the app
 * package or the server must match its hash and then pass ParseFor before it becomes
 * core->manifest.
 */
#include "platform/packages/PackageOperations.h"

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/packages/PackageCore.h"
#include "platform/packages/Sha256.h"
#include "platform/storage/AppPackage.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Leaves 192 bytes for blanks around the 64 digits. The same limit goes to the read of a kept hash
// file and to its download.
constexpr uint64_t kMaxHashFileBytes = 256;

// The two parameter types do not derive from each other, so at most one cast succeeds. Editor
// simulation matches neither and, like an empty path, gets the application's data folder.
std::string AppPackagePathOf(const InitializeParameters& p) {
    std::string path;
    if (auto* o = dynamic_cast<const OfflinePlayModeParameters*>(&p)) path = o->AppPackagePath;
    if (auto* h = dynamic_cast<const HostPlayModeParameters*>(&p)) path = h->AppPackagePath;
    return path.empty() ? Application::dataPath() : path;
}

// The manifest text when it matches its hash text (64 hex digits, blanks around ignored).
bool HashMatches(const std::string& manifestText, const std::string& hashText) {
    // Only the hash text is trimmed. The manifest is hashed byte for byte, so one added line break
    // at its end breaks the match, and the digits must be in the letter case Sha256::OfText
    // writes.
    return package_files::Trim(hashText) == Sha256::OfText(manifestText);
}

// Accepts a manifest only for this package and, unless version is empty, for that version. A text
// kept as version 1.2 that says 1.3 inside is refused even when its hash matches. error must not
// be null: the mismatch branches write through it.
std::shared_ptr<const PackageManifest> ParseFor(const PackageCore& core, const std::string& text,
                                                const std::string& version, std::string* error) {
    auto m = PackageManifest::Parse(text, error, core.params ? core.params->MaxFileBytes : PackageManifest::kDefaultMaxFileBytes);
    if (!m) return nullptr;
    if (m->packageName != core.name) {
        *error = "the manifest is of the package " + m->packageName;
        return nullptr;
    }
    if (!version.empty() && m->packageVersion != version) {
        *error = "the manifest is of the version " + m->packageVersion;
        return nullptr;
    }
    return std::make_shared<const PackageManifest>(std::move(*m));
}

// A manifest kept in the cache, when it is intact.
std::shared_ptr<const PackageManifest> LoadCachedManifest(PackageCore& core, const std::string& version) {
    // A copy that cannot be read gives null without a warning; a wrong hash or an unusable text
    // also warns. Either way the caller turns to its next source: an update to the server,
    // initialisation to the app package.
    std::string text, hash, error;
    if (!package_files::ReadWhole(core.cache.ManifestPath(PackageManifest::ManifestFileName(core.name, version)), text,
                                  PackageManifest::kMaxManifestBytes) ||
        !package_files::ReadWhole(core.cache.ManifestPath(PackageManifest::HashFileName(core.name, version)), hash,
                                  kMaxHashFileBytes))
        return nullptr;
    if (!HashMatches(text, hash)) {
        core.Warn("the kept manifest of version " + version + " does not match its hash; it is fetched again");
        return nullptr;
    }
    auto m = ParseFor(core, text, version, &error);
    if (!m) core.Warn("the kept manifest of version " + version + " is unusable: " + error);
    return m;
}

// The version file and manifest shipped in the app package.
std::shared_ptr<const PackageManifest> LoadShippedManifest(PackageCore& core, std::string* error) {
    // The version file is read first because the names of the other two entries are built from its
    // text.
    auto versionText = core.app->ReadText(core.AppEntry(PackageManifest::VersionFileName(core.name)));
    if (!versionText) {
        *error = "the app package has no " + PackageManifest::VersionFileName(core.name);
        return nullptr;
    }
    auto version = package_files::Trim(*versionText);
    // Tested before use, since the version becomes part of the entry names below.
    if (!PackageManifest::IsSafeVersion(version)) {
        *error = "the app package's version text is not a version";
        return nullptr;
    }
    auto text = core.app->ReadText(core.AppEntry(PackageManifest::ManifestFileName(core.name, version)));
    auto hash = core.app->ReadText(core.AppEntry(PackageManifest::HashFileName(core.name, version)));
    if (!text || !hash) {
        *error = "the app package lacks the manifest of version " + version;
        return nullptr;
    }
    if (!HashMatches(*text, *hash)) {
        *error = "the app package's manifest does not match its hash";
        return nullptr;
    }
    return ParseFor(core, *text, version, error);
}

}  // namespace

// ---- initialisation

InitializationOperation::InitializationOperation(std::shared_ptr<PackageCore> core)
    : PackageOperation(core->name), core_(core) {}
InitializationOperation::~InitializationOperation() = default;

// Finishes in a single step in every mode. In host mode success does not promise a manifest: with
// no usable copy in the cache or the app package the operation still succeeds, and an update has
// to supply one.
void InitializationOperation::OnUpdate() {
    auto core = core_.lock();
    if (!core) return Fail("the package is destroyed");
    // The failure is recorded in the core too, because later operations test initStatus and know
    // nothing of this operation.
    auto fail = [&](std::string why) {
        core->initStatus = EOperationStatus::Failed;
        Fail(std::move(why));
    };
    if (!core->params) return fail("no initialisation parameters");
    const auto& p = *core->params;
    // Drops the manifest of an earlier initialisation, so a run that fails or finds none does not
    // leave the old one active. The host branch also relies on null here to fall back to the
    // shipped manifest.
    core->manifest.reset();
    core->app = std::make_unique<AppPackage>(AppPackagePathOf(p));
    std::string error;
    switch (p.Mode()) {
        case EPlayMode::EditorSimulateMode: {
            // The cast relies on Mode() naming the real type of the parameters; it is not checked
            // at run time.
            auto& e = static_cast<const EditorSimulateModeParameters&>(p);
            std::string text;
            if (e.SimulateManifestFilePath.empty() ||
                !package_files::ReadWhole(e.SimulateManifestFilePath, text, PackageManifest::kMaxManifestBytes))
                return fail("cannot read the simulated manifest \"" + e.SimulateManifestFilePath + "\"");
            // The empty version accepts whichever one the file states, and no hash is compared in
            // this mode.
            auto m = ParseFor(*core, text, "", &error);
            if (!m) return fail(error);
            core->manifest = std::move(m);
            // The bundles lie beside the manifest: for build/1.2/list.bytes the folder is
            // build/1.2.
            core->simulateDir = fs::path(e.SimulateManifestFilePath).parent_path().string();
            break;
        }
        case EPlayMode::OfflinePlayMode: {
            auto m = LoadShippedManifest(*core, &error);
            if (!m) return fail(error);
            core->manifest = std::move(m);
            break;
        }
        case EPlayMode::HostPlayMode: {
            auto& h = static_cast<const HostPlayModeParameters&>(p);
            if (!h.RemoteServices) return fail("host mode needs remote services");
            // The version saved by the last update, else the one the app package ships.
            auto saved = core->cache.ReadSavedVersion();
            // With 1.2 saved but its kept copy damaged, this yields null and the shipped manifest,
            // say 1.0, is used instead.
            if (!saved.empty()) core->manifest = LoadCachedManifest(*core, saved);
            if (!core->manifest && core->Shipped(PackageManifest::VersionFileName(core->name))) {
                core->manifest = LoadShippedManifest(*core, &error);
                if (!core->manifest) core->Warn(error);
            }
            break;
        }
    }
    // Set before Succeed, so that code reacting to the completion finds the package initialised.
    core->initStatus = EOperationStatus::Succeed;
    Succeed();
}

// ---- version request

RequestPackageVersionOperation::RequestPackageVersionOperation(std::shared_ptr<PackageCore> core, bool appendTimeTicks,
                                                               int timeoutSec)
    : PackageOperation(core->name), core_(core), appendTimeTicks_(appendTimeTicks), timeout_(timeoutSec) {}
// Defined here because destroying fetch_ needs the complete RemoteFetch, which the header only
// declares.
RequestPackageVersionOperation::~RequestPackageVersionOperation() = default;

void RequestPackageVersionOperation::OnAbort() {
    // There is no fetch before the first step in host mode, nor at any time in the other modes.
    if (fetch_) fetch_->Abort();
}

// In host mode the first step creates the fetch and later steps poll it. Neither the active
// manifest nor the saved version changes here; the caller passes the result to an update for that.
void RequestPackageVersionOperation::OnUpdate() {
    auto core = core_.lock();
    if (!core) return Fail("the package is destroyed");
    if (core->initStatus != EOperationStatus::Succeed) return Fail("the package " + core->name + " is not initialised");
    if (core->mode() != EPlayMode::HostPlayMode) {
        if (!core->manifest) return Fail("the package has no manifest");
        version_ = core->manifest->packageVersion;
        return Succeed();
    }
    if (!fetch_)
        fetch_ = std::make_unique<RemoteFetch>(core->remote(), PackageManifest::VersionFileName(core->name), timeout_,
                                               PackageManifest::kMaxVersionBytes, appendTimeTicks_);
    if (!fetch_->Poll()) return;
    if (!fetch_->ok()) return Fail("cannot get the package version: " + fetch_->error());
    auto v = package_files::Trim(fetch_->text());
    if (v.empty()) return Fail("the server's package version is empty");
    if (!PackageManifest::IsSafeVersion(v)) return Fail("the server's package version is not a version text");
    // Assigned only after the checks, so PackageVersion() stays empty when a server answer is
    // refused.
    version_ = std::move(v);
    Succeed();
}

// ---- manifest update

UpdatePackageManifestOperation::UpdatePackageManifestOperation(std::shared_ptr<PackageCore> core, std::string version,
                                                               bool autoSaveVersion, int timeoutSec)
    : PackageOperation(core->name), core_(core), version_(std::move(version)), autoSave_(autoSaveVersion), timeout_(timeoutSec) {}
UpdatePackageManifestOperation::~UpdatePackageManifestOperation() = default;

void UpdatePackageManifestOperation::OnAbort() {
    if (fetch_) fetch_->Abort();
}

bool UpdatePackageManifestOperation::SavePackageVersion() {
    auto core = core_.lock();
    // The status test keeps a version whose manifest never became active from being recorded as
    // the one to start with next time.
    if (!core || Status() != EOperationStatus::Succeed) return false;
    return core->cache.SaveVersion(version_);
}

// Called with a text that has already matched hash_, while OnUpdate holds the core, so the lock
// cannot fail. When it returns false it has already failed the operation.
bool UpdatePackageManifestOperation::Activate(const std::string& text) {
    auto core = core_.lock();
    std::string error;
    auto m = ParseFor(*core, text, version_, &error);
    if (!m) {
        Fail("the manifest of version " + version_ + " is unusable: " + error);
        return false;
    }
    // Failing to keep the files only costs a new download later, so it warns and the manifest is
    // still activated from memory.
    if (!package_files::WriteWhole(core->cache.ManifestPath(PackageManifest::ManifestFileName(core->name, version_)), text) ||
        !package_files::WriteWhole(core->cache.ManifestPath(PackageManifest::HashFileName(core->name, version_)), hash_))
        core->Warn("cannot keep the manifest of version " + version_ + " in the cache");
    core->manifest = std::move(m);
    return true;
}

// step_ 0 looks for the manifest locally, 1 waits for the hash, 2 waits for the manifest. The
// blocks follow one another without else, so a finished step goes straight on to the next in the
// same frame.
void UpdatePackageManifestOperation::OnUpdate() {
    auto core = core_.lock();
    if (!core) return Fail("the package is destroyed");
    auto done = [&] {
        // Saving comes before Succeed, so the attempt is over when waiters go on. Other modes skip
        // it, as initialisation reads a saved version in host mode only.
        if (autoSave_ && core->mode() == EPlayMode::HostPlayMode && !core->cache.SaveVersion(version_))
            core->Warn("cannot save the package version");
        Succeed();
    };
    if (step_ == 0) {
        if (core->initStatus != EOperationStatus::Succeed) return Fail("the package " + core->name + " is not initialised");
        if (!PackageManifest::IsSafeVersion(version_)) return Fail("\"" + version_ + "\" is not a version text");
        // Asking for the active version succeeds without any fetch. Outside host mode this is the
        // only way to succeed: with 1.0 at hand, 1.0 passes and 1.1 fails below.
        if (core->manifest && core->manifest->packageVersion == version_) return done();
        if (core->mode() != EPlayMode::HostPlayMode)
            return Fail("version " + version_ + " is not the version at hand in this play mode");
        if (auto m = LoadCachedManifest(*core, version_)) {
            core->manifest = std::move(m);
            return done();
        }
        fetch_ = std::make_unique<RemoteFetch>(core->remote(), PackageManifest::HashFileName(core->name, version_), timeout_,
                                               kMaxHashFileBytes, false);
        step_ = 1;
    }
    if (step_ == 1) {
        if (!fetch_->Poll()) return;
        if (!fetch_->ok()) return Fail("cannot get the manifest hash: " + fetch_->error());
        hash_ = package_files::Trim(fetch_->text());
        fetch_ = std::make_unique<RemoteFetch>(core->remote(), PackageManifest::ManifestFileName(core->name, version_),
                                               timeout_, PackageManifest::kMaxManifestBytes, false);
        step_ = 2;
    }
    if (step_ == 2) {
        if (!fetch_->Poll()) return;
        if (!fetch_->ok()) return Fail("cannot get the manifest: " + fetch_->error());
        std::string text = fetch_->text();
        // text is a string of its own, so the fetch can be released before the text is checked and
        // parsed.
        fetch_.reset();
        if (!HashMatches(text, hash_)) return Fail("the manifest of version " + version_ + " does not match its hash");
        if (Activate(text)) done();
    }
}

// ---- clean-up

ClearUnusedCacheFilesOperation::ClearUnusedCacheFilesOperation(std::shared_ptr<PackageCore> core)
    : PackageOperation(core->name), core_(core) {}
ClearUnusedCacheFilesOperation::~ClearUnusedCacheFilesOperation() = default;

// Lists the candidates once, then goes through them over as many frames as needed; next_ remembers
// the place.
void ClearUnusedCacheFilesOperation::OnUpdate() {
    auto core = core_.lock();
    if (!core) return Fail("the package is destroyed");
    if (!core->manifest) return Fail("the package has no manifest");
    if (!listed_) {
        listed_ = true;
        std::error_code ec;
        for (const auto& dir : {core->cache.FilesDir(), core->cache.TempDir(), core->cache.root() + "/manifests"}) {
            // A folder that cannot be opened sets ec and is passed over, so a missing one does not
            // fail the clean-up.
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec)) candidates_.push_back(it->path().string());
        }
    }
    // Manifest and saved version are taken anew each step, since an update may change them between
    // frames.
    const auto& m = *core->manifest;
    const std::string saved = core->cache.ReadSavedVersion();
    auto keep = [&](const fs::path& path) {
        const std::string file = path.filename().string();
        const std::string folder = path.parent_path().filename().string();
        if (folder == "manifests") {
            // With 1.3 active and 1.2 saved, the manifest and hash files of both stay and those of
            // 1.1 go. The saved one is what the next initialisation looks for.
            for (const auto& v : {m.packageVersion, saved})
                if (!v.empty() && (file == PackageManifest::ManifestFileName(core->name, v) ||
                                   file == PackageManifest::HashFileName(core->name, v)))
                    return true;
            return false;
        }
        std::string name = file;
        // A partial download is judged by the bundle it belongs to: the five characters of ".temp"
        // are cut, so a.bundle.temp is looked up as a.bundle.
        if (folder == "temp" && name.ends_with(".temp")) name.resize(name.size() - 5);
        // A bundle still loaded is kept even when the active manifest no longer names it.
        return m.FindBundle(name) != nullptr || core->loaded.count(name) > 0;
    };
    while (next_ < candidates_.size()) {
        fs::path path = candidates_[next_++];
        if (!keep(path)) {
            std::error_code ec;
            // remove returns false for a file that is already gone or cannot be deleted, so only
            // real removals are counted.
            if (fs::remove(path, ec)) ++removed_;
            core->cache.Forget(path.filename().string());
        }
        SetProgress(static_cast<float>(next_) / static_cast<float>(candidates_.size()));
        // Tested after the work, so each step handles at least one file even when the time slice
        // is already used up.
        if (!HasTime()) return;
    }
    Succeed();
}

}  // namespace engine
