/*
 * Holds the state of one package and decides where a bundle comes from in each play mode. Acquire
 * loads a bundle after the bundles it needs: AcquireOne walks the dependencies, Locate finds
 * verified bytes or a path, and LoadBundle opens them by load kind. The results stay in loaded
 * with a count of holds; ReleaseHold lowers the counts, and UnloadUnused later removes what nobody
 * holds. The Missing methods list what still has to be downloaded. RemoteFetch is a separate small
 * task that fetches a text from the main address, then the fallback, and advances when polled.
 */
#include "platform/packages/PackageCore.h"

#include <chrono>
#include <filesystem>

#include "platform/assets/AssetBundle.h"
#include "platform/core/Application.h"
#include "platform/packages/ResourcePackage.h"
#include "platform/packages/Sha256.h"
#include "platform/storage/AppPackage.h"
#include "platform/web/WebRequest.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Bundles that need each other deeper than this are a broken manifest.
constexpr int kMaxDependencyDepth = 64;
}  // namespace

// Members are initialised in the order the class declares them, so name has to be declared before
// cache: it copies packageName, which cache then moves from.
PackageCore::PackageCore(std::string packageName) : name(packageName), cache(std::move(packageName)) {}

PackageCore::~PackageCore() { UnloadAll(); }

// Before parameters are set, the package counts as host play mode.
EPlayMode PackageCore::mode() const { return params ? params->Mode() : EPlayMode::HostPlayMode; }

IDecryptionServices* PackageCore::decryption() const { return params ? params->DecryptionServices.get() : nullptr; }

// Null for the other play modes and before parameters are set: dynamic_cast of a null pointer
// gives null.
IRemoteServices* PackageCore::remote() const {
    auto* host = dynamic_cast<HostPlayModeParameters*>(params.get());
    return host ? host->RemoteServices.get() : nullptr;
}

std::string PackageCore::AppEntry(const std::string& fileName) const { return "assets/yoo/" + name + "/" + fileName; }

// Tells whether the file is in the app package, not whether its content fits the manifest; Locate
// checks that when it reads the bytes. In host mode the query services must claim the file and the
// package must really contain it.
bool PackageCore::Shipped(const std::string& fileName) {
    if (!app) return false;
    if (mode() == EPlayMode::OfflinePlayMode) return app->Exists(AppEntry(fileName));
    auto* host = dynamic_cast<HostPlayModeParameters*>(params.get());
    return host && host->BuildinQueryServices && host->BuildinQueryServices->QueryStreamingAssets(name, fileName) &&
           app->Exists(AppEntry(fileName));
}

bool PackageCore::VerifyBytes(const PackageBundle& bundle, const std::vector<uint8_t>& bytes) {
    // The digest is part of the key, so a new manifest that keeps a file name but changes the
    // content is checked afresh. Available shares this set for the simulate folder.
    const std::string key = bundle.name + "#" + bundle.sha256;
    if (verifiedElsewhere_.count(key)) return true;
    if (bytes.size() != bundle.size || Sha256::OfBytes(bytes) != bundle.sha256) return false;
    verifiedElsewhere_.insert(key);
    return true;
}

// Not a pure question: in host mode cache.Verify may hash the file, and it deletes one that does
// not match.
bool PackageCore::Available(const PackageBundle& bundle) {
    switch (mode()) {
        case EPlayMode::EditorSimulateMode: {
            const std::string key = bundle.name + "#" + bundle.sha256;
            if (verifiedElsewhere_.count(key)) return true;
            std::error_code ec;
            const std::string path = simulateDir + "/" + bundle.name;
            if (fs::file_size(path, ec) != bundle.size || ec) return false;
            auto digest = Sha256::OfFile(path);
            if (!digest || *digest != bundle.sha256) return false;
            verifiedElsewhere_.insert(key);
            return true;
        }
        case EPlayMode::OfflinePlayMode: return Shipped(bundle.name);
        case EPlayMode::HostPlayMode: return cache.Verify(bundle) || Shipped(bundle.name);
    }
    return false;
}

// wanted runs parallel to manifest->bundles. It is tested before Available, so bundles nobody
// asked for are not hashed. Other modes download nothing and get an empty list.
std::vector<PackageBundle> PackageCore::MissingOf(const std::vector<char>& wanted) {
    std::vector<PackageBundle> out;
    if (!manifest || mode() != EPlayMode::HostPlayMode) return out;
    for (size_t i = 0; i < manifest->bundles.size(); ++i)
        if (wanted[i] && !Available(manifest->bundles[i])) out.push_back(manifest->bundles[i]);
    return out;
}

// Null tags ask for all bundles. With tags, a bundle counts by its own tags alone; its
// dependencies are not added, unlike in MissingFor.
std::vector<PackageBundle> PackageCore::Missing(const std::vector<std::string>* tags) {
    if (!manifest) return {};
    const auto& bundles = manifest->bundles;
    std::vector<char> wanted(bundles.size(), 1);
    if (tags)
        for (size_t i = 0; i < bundles.size(); ++i) wanted[i] = bundles[i].HasAnyTag(*tags);
    return MissingOf(wanted);
}

// unknown must not be null. It receives the locations the manifest does not have, or all of them
// when there is no manifest; the known ones are still resolved.
std::vector<PackageBundle> PackageCore::MissingFor(const std::vector<std::string>& locations,
                                                   std::vector<std::string>* unknown) {
    unknown->clear();
    if (!manifest) {
        *unknown = locations;
        return {};
    }
    const auto& bundles = manifest->bundles;
    // Each bundle is marked once, so shared and circular dependencies cost nothing extra.
    std::vector<char> wanted(bundles.size(), 0);
    std::vector<size_t> pending;
    for (const auto& location : locations) {
        const PackageAsset* asset = manifest->FindAsset(location);
        if (!asset) {
            unknown->push_back(location);
            continue;
        }
        pending.push_back(asset->bundle);
        // A walk with an explicit stack. If bundles 0 and 1 need each other, 0 is marked and
        // pushes 1, 1 is marked and pushes 0, and 0 is skipped as already marked, which ends the
        // walk.
        while (!pending.empty()) {
            const size_t i = pending.back();
            pending.pop_back();
            if (i >= bundles.size() || wanted[i]) continue;
            wanted[i] = 1;
            for (size_t d : bundles[i].depends) pending.push_back(d);
        }
    }
    return MissingOf(wanted);
}

bool PackageCore::Acquire(const PackageBundle& bundle, std::string* error) { return AcquireOne(bundle, error, 0); }

// One hold on a bundle puts one hold on a dependency for each path that leads to it. If A needs B
// and C, and both need D, one Acquire of A leaves A, B and C at 1 and D at 2; ReleaseHold walks
// the same paths and brings all four back to 0.
bool PackageCore::AcquireOne(const PackageBundle& bundle, std::string* error, int depth) {
    // Also what stops a cycle: a bundle enters loaded after its dependencies, so two bundles that
    // need each other keep recursing until depth 65 and fail here.
    if (depth > kMaxDependencyDepth) {
        *error = "bundle dependencies of " + bundle.name + " nest too deep";
        return false;
    }
    if (loaded.count(bundle.name)) {
        // Its dependencies are loaded with it (they go only together), whatever the manifest says now.
        HoldLoaded(bundle.name);
        return true;
    }
    if (!manifest) {
        *error = "the package " + name + " has no manifest";
        return false;
    }
    std::vector<std::string> taken;
    // Gives back the holds taken so far, so a failed call leaves the counts as they were.
    // Dependencies it loaded stay in loaded without a hold until UnloadUnused.
    auto undo = [&] {
        for (auto& t : taken) ReleaseHold(t);
        return false;
    };
    for (size_t i : bundle.depends) {
        const auto& dep = manifest->bundles[i];
        if (!AcquireOne(dep, error, depth + 1)) return undo();
        taken.push_back(dep.name);
    }

    Located where;
    if (!Locate(bundle, &where, error)) return undo();
    Loaded entry;
    // Kept as names, because the indexes are valid for this manifest only and the bundle may
    // outlive it.
    for (size_t i : bundle.depends) entry.depends.push_back(manifest->bundles[i].name);
    // A raw file is not opened as a bundle: the entry keeps its path, or its bytes when it came
    // from the app package.
    if (bundle.raw) {
        entry.path = std::move(where.path);
        entry.bytes = std::move(where.bytes);
    } else {
        std::string why;
        entry.bundle = LoadBundle(bundle, where, &why);
        if (!entry.bundle) {
            *error = "cannot load the bundle " + bundle.name + ": " + why;
            return undo();
        }
    }
    entry.refs = 1;
    // Entered last, after the load succeeded, so loaded never holds a half-made entry.
    loaded.emplace(bundle.name, std::move(entry));
    return true;
}

// On success where has either a path or, with fromApp set, the bytes. In host mode a verified
// cached file goes before the one in the app package.
bool PackageCore::Locate(const PackageBundle& bundle, Located* where, std::string* error) {
    const EPlayMode m = mode();
    if (m == EPlayMode::EditorSimulateMode) {
        if (!Available(bundle)) {
            *error = bundle.name + " is missing from " + simulateDir + " or does not match the manifest";
            return false;
        }
        where->path = simulateDir + "/" + bundle.name;
        return true;
    }
    if (m == EPlayMode::HostPlayMode && cache.Verify(bundle)) {
        where->path = cache.FilePath(bundle.name);
        return true;
    }
    if (!Shipped(bundle.name)) {
        *error = bundle.name + " is not downloaded";
        return false;
    }
    // app is not null here, since Shipped answers false without it. The bytes are read on each
    // call, but a digest that matched once is not computed again.
    auto data = app->ReadFile(AppEntry(bundle.name));
    if (!data || !VerifyBytes(bundle, *data)) {
        *error = bundle.name + " in the app package does not match the manifest";
        return false;
    }
    where->bytes = std::move(*data);
    where->fromApp = true;
    return true;
}

// Uses up where: bytes from the app package are moved into the bundle. Null means failure, with
// the reason in *why.
AssetBundle* PackageCore::LoadBundle(const PackageBundle& bundle, Located& where, std::string* why) {
    DecryptFileInfo info{bundle.name,
                         where.fromApp ? AppPackage::JarUrl(app->path(), "yoo/" + name, bundle.name) : where.path};
    auto* dec = decryption();
    switch (bundle.load) {
        case PackageBundle::Load::Plain:
            return where.fromApp ? AssetBundle::LoadFromMemory(std::move(where.bytes), why)
                                 : AssetBundle::LoadFromFile(where.path, 0, why);
        case PackageBundle::Load::Offset: {
            // The decryption services may name another offset; without them it is the prefix
            // length the builder writes.
            const uint64_t offset = dec ? dec->LoadFromFileOffset(info) : bundle_format::kPackagePrefixSize;
            if (!where.fromApp) return AssetBundle::LoadFromFile(where.path, offset, why);
            // Erasing past the end would be undefined. With an offset of 32, a 1000-byte file
            // leaves 968 bytes for the bundle.
            if (offset > where.bytes.size()) {
                *why = "the prefix is longer than the file";
                return nullptr;
            }
            where.bytes.erase(where.bytes.begin(), where.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
            return AssetBundle::LoadFromMemory(std::move(where.bytes), why);
        }
        case PackageBundle::Load::Stream: {
            if (!dec) {
                *why = "a scrambled bundle needs the package's decryption services";
                return nullptr;
            }
            if (where.fromApp) {
                // The host's stream reads a file: the verified bytes go to the cache first.
                const std::string path = cache.FilePath(bundle.name);
                // Written as stored, still scrambled, so the copy has the size and digest the
                // manifest gives, and in host mode the next Locate finds it in the cache.
                if (!package_files::WriteWhole(path, std::string(where.bytes.begin(), where.bytes.end()))) {
                    *why = "cannot copy it out of the app package";
                    return nullptr;
                }
                // Replaces the app package address, so the services open the copy.
                info.FileLoadPath = path;
            }
            auto stream = dec->LoadFromStream(info);
            if (!stream) {
                *why = "the decryption services gave no stream";
                return nullptr;
            }
            // The bundle takes over the stream.
            return AssetBundle::LoadFromStream(std::move(stream), why);
        }
    }
    *why = "unknown load kind";
    return nullptr;
}

// Adds one hold to the bundle and, path by path, to what it needs, just as a first load does;
// ReleaseHold has to mirror it.
void PackageCore::HoldLoaded(const std::string& fileName) {
    auto it = loaded.find(fileName);
    if (it == loaded.end()) return;
    ++it->second.refs;
    auto depends = it->second.depends;
    for (const auto& d : depends) HoldLoaded(d);
}

// Lowers counts but unloads nothing, so a bundle released and acquired again before UnloadUnused
// is not read from disk twice. An unknown name is ignored, as after UnloadAll.
void PackageCore::ReleaseHold(const std::string& fileName) {
    auto it = loaded.find(fileName);
    if (it == loaded.end()) return;
    if (it->second.refs > 0) --it->second.refs;
    auto depends = it->second.depends;
    for (const auto& d : depends) ReleaseHold(d);
}

void PackageCore::UnloadUnused() {
    // A bundle's dependencies lose their hold only when it goes, so repeat until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = loaded.begin(); it != loaded.end();) {
            if (it->second.refs > 0) {
                ++it;
                continue;
            }
            // Raw entries have no bundle; erasing the entry frees their bytes.
            if (it->second.bundle) it->second.bundle->Unload(true);
            it = loaded.erase(it);
            changed = true;
        }
    }
}

// Ignores the holds. The new generation lets a holder that noted the old number see that its
// objects are gone.
void PackageCore::UnloadAll() {
    for (auto& [n, l] : loaded)
        if (l.bundle) l.bundle->Unload(true);
    loaded.clear();
    ++generation;
}

void PackageCore::Warn(const std::string& text) const { PackageSystem::Log(name + ": " + text, false); }

RemoteFetch::RemoteFetch(IRemoteServices* remote, std::string fileName, int timeoutSec, uint64_t maxBytes, bool appendTicks)
    : timeout_(timeoutSec), maxBytes_(maxBytes) {
    std::string suffix;
    if (appendTicks) {
        auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        // Milliseconds since the epoch make each fetch's address new, so a cache on the way does
        // not answer with an old copy. Both addresses share the value.
        suffix = "?" + std::to_string(ticks.count());
    }
    if (remote) {
        urls_.push_back(remote->GetRemoteMainURL(fileName) + suffix);
        // Also when both are the same server: the second try stands for a transfer cut short.
        urls_.push_back(remote->GetRemoteFallbackURL(fileName) + suffix);
    }
    if (urls_.empty()) {
        // Finished at once with an error, so the caller's usual Poll loop ends without a request.
        done_ = true;
        error_ = "no remote services to fetch " + fileName + " from";
        return;
    }
    Send(urls_[0]);
}

RemoteFetch::~RemoteFetch() = default;

void RemoteFetch::Send(const std::string& url) {
    request_ = WebRequest::Get(url);
    request_->SetTimeout(timeout_);
    request_->SetMaxBodyBytes(maxBytes_);
    request_->Send();
}

// Call it until it returns true; it does not block. A failed first attempt starts the second and
// returns false, so true comes after a success or after the last address failed.
bool RemoteFetch::Poll() {
    if (done_) return true;
    if (!request_->isDone()) return false;
    if (request_->result() == WebRequest::Result::Success) {
        ok_ = true;
        done_ = true;
        text_ = request_->text();
        request_.reset();
        return true;
    }
    const std::string& url = request_->url();
    // url refers into request_, which Send replaces, so the failure is copied first.
    failures_.push_back({url.substr(0, url.find('?')), request_->error()});  // without the cache-busting query
    if (++index_ < urls_.size()) {
        Send(urls_[index_]);
        return false;
    }
    done_ = true;
    request_.reset();
    error_ = FailureText();
    return true;
}

std::string RemoteFetch::FailureText() const {
    // One line: the address and the reason once when every attempt met the same, else each.
    bool same = true;
    for (const auto& f : failures_) same = same && f.url == failures_.front().url && f.reason == failures_.front().reason;
    // Two equal failures give "address: reason (2 attempts)"; different ones give "first: reason;
    // second: reason".
    if (same && !failures_.empty())
        return failures_.front().url + ": " + failures_.front().reason +
               (failures_.size() > 1 ? " (" + std::to_string(failures_.size()) + " attempts)" : "");
    std::string text;
    for (const auto& f : failures_) text += (text.empty() ? "" : "; ") + f.url + ": " + f.reason;
    return text;
}

// Setting done_ makes later Polls return before they touch the dropped request. An error already
// recorded is kept.
void RemoteFetch::Abort() {
    request_.reset();
    done_ = true;
    if (error_.empty()) error_ = "aborted";
}

}  // namespace engine
