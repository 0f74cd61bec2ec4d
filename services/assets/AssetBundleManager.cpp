/*
 * Turns asset paths into loaded bundles and releases them again. Init reads the manifest that maps
 * paths to bundle names, then the UI path table, and loads are accepted from that point. Load
 * answers from the loaded records or queues a loader; Update starts queued loaders and hands out a
 * limited number of file slots by priority; LoadComplete takes the slot back and closes the batch
 * when no loader is left. Release goes through the records' own counts, either by name or in
 * passes over unused bundles. RemoveAll stops everything, and Init must run again before further
 * loads.
 */
#include "services/assets/AssetBundleManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/logging/MJDebug.h"
#include "framework/windows/UIManager.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/TextAsset.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/AppPackage.h"
#include "services/assets/AssetBundleDataReader.h"
#include "services/assets/AssetBundleRemoteManager.h"
#include "services/assets/MissAssetBundleLoader.h"
#include "services/assets/MobileAssetBundleLoader.h"
#include "services/lua/LuaManager.h"

namespace services {

namespace fs = std::filesystem;
using framework::MJDebug;

namespace {

// A file read whole, refused beyond the bound (the reason in *error).
std::optional<std::string> ReadBounded(const std::string& path, size_t bound, std::string* error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        *error = "cannot be read";
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > bound) {
        *error = "is over " + std::to_string(bound) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Fewer bytes than the size announced, for instance because the file shrank in between, count
    // as a failed read rather than leaving zeros at the end.
    if (static_cast<size_t>(in.gcount()) != bytes.size()) {
        *error = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

// The bundle of "uiconfigs.ab" and the like, opened at once past the prefix.
engine::AssetBundle* OpenNow(const std::string& source, std::string* error) {
    constexpr uint64_t offset = MobileAssetBundleLoader::kBundleOffset;
    // A plain path is opened in place with the offset passed on. A jar: address lies inside the
    // app package, so its bytes are read into memory and the prefix is cut off by hand.
    if (!source.starts_with("jar:")) return engine::AssetBundle::LoadFromFile(source, offset, error);
    auto bytes = engine::AppPackage::ReadUrl(source);
    // The lower bound also protects the copy below: with fewer bytes than the offset, begin plus
    // offset would lie past the end.
    if (!bytes || bytes->size() < offset || bytes->size() > MobileAssetBundleLoader::kMaxPackagedBundleBytes) {
        *error = bytes ? "not a bundle file of a size we read" : "not in the app package";
        return nullptr;
    }
    return engine::AssetBundle::LoadFromMemory(
        std::vector<uint8_t>(bytes->begin() + static_cast<std::ptrdiff_t>(offset), bytes->end()), error);
}

}  // namespace

AssetBundleManager::AssetBundleManager() : _pathResolver(std::make_unique<AssetBundlePathResolver>()) {}

AssetBundleManager::~AssetBundleManager() { DropLoaders(); }

void AssetBundleManager::DropLoaders() {
    // A manifest may list a cycle of dependencies: loaders that hold each other let go first.
    for (auto& [name, loader] : _loaderCache) {
        // Loaders own their dependencies through shared pointers, so with A and B listing each
        // other, clearing the cache alone would leave both alive.
        loader->depLoaders.reset();
        loader->bundleInfo.reset();
    }
    _loaderCache.clear();
}

void AssetBundleManager::Awake() {
    // A bundle fetched again replaces the loaded one: release it by its name.
    AssetBundleRemoteManager::RemoveBundleHook() = [](const std::string& name) {
        // The manager is looked up when the hook runs, not captured, so the hook does nothing when
        // there is no instance.
        if (auto* m = AssetBundleManager::GetInstance()) m->RemoveBundleByName(name);
    };
}

void AssetBundleManager::OnDestroy() {
    MonoSingleton::OnDestroy();
    RemoveAll();
}

std::shared_ptr<AssetBundleLoader> AssetBundleManager::CreateLoader() {
    return std::make_shared<MobileAssetBundleLoader>();
}

// ---- start-up ----

void AssetBundleManager::Init(Action callback) {
    _initCallback = std::move(callback);
    // Both flags are reset here because RemoveAll leaves isDestroyed set, and Load refuses work
    // until InitComplete raises depLoadOver again.
    isDestroyed = false;
    depLoadOver = false;
    StartCoroutine(LoadDepInfo());
}

// Looks for the manifest as a plain file first and in the app package second. Each way out,
// failures included, reaches InitComplete, so whoever waits for start-up gets an answer even
// without an index.
engine::Routine AssetBundleManager::LoadDepInfo() {
    const std::string depFile = _pathResolver->GetBundleSourceFile(_pathResolver->DependFileName());
    std::error_code ec;
    if (!depFile.starts_with("jar:") && fs::is_regular_file(depFile, ec)) {
        MJDebug::Log("LoadDepInfo ----存在-------------------{0}", {engine::Value(depFile)});
        std::string why;
        auto bytes = ReadBounded(depFile, kMaxManifestBytes, &why);
        if (!bytes) {
            MJDebug::LogError("{0} {1}", {engine::Value(depFile), engine::Value(why)});
            InitComplete();
            co_return;
        }
        Init(std::move(*bytes), [this] {
            MJDebug::Log("asset bundle init Init!");
            InitComplete();
        });
        co_return;
    }
    MJDebug::Log("LoadDepInfo ----不存在-------------------{0}", {engine::Value(depFile)});
    co_await engine::NextFrame{};  // the package read stands for a fetch: it answers a frame later
    auto bytes = engine::AppPackage::ReadUrl(depFile);
    if (!bytes || bytes->size() > kMaxManifestBytes) {
        MJDebug::LogError("{0} not exist!", {engine::Value(depFile)});
        InitComplete();
        co_return;
    }
    Init(std::string(bytes->begin(), bytes->end()), [this] { InitComplete(); });
}

void AssetBundleManager::Init(std::string depBytes, Action callback) {
    // Too short to hold a manifest: start-up continues, and unless an earlier index is present
    // GetBundleName finds nothing.
    if (depBytes.size() <= 4) {
        if (callback) callback();
        return;
    }
    // A text manifest may start with a byte-order mark before its magic.
    const size_t bom = depBytes.size() >= 3 && std::memcmp(depBytes.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    // The magic is tested after the mark: with a three-byte mark at least seven bytes are needed,
    // and ABD must stand at positions 3 to 5.
    if (depBytes.size() < bom + 4 || depBytes.compare(bom, 3, "ABD") != 0) {
        // Start-up goes on without an index rather than waiting for ever.
        MJDebug::LogError("dep.all: not a bundle manifest (wrong magic)");
        if (callback) callback();
        return;
    }
    // A reader that failed in an earlier run is destroyed here, when its Read is no longer on the
    // stack.
    _retiredReader.reset();
    // The view points into depBytes, so the reader has to be made before the bytes are moved into
    // Read.
    _depInfoReader = MakeAssetBundleDataReader(std::string_view(depBytes).substr(bom));
    _depInfoReader->bundle = this;
    // Read is called through a plain pointer because the error callback moves _depInfoReader away.
    // The object itself lives on in _retiredReader, so it is not destroyed while its own Read may
    // still be running.
    AssetBundleDataReader* reader = _depInfoReader.get();
    auto shared = std::make_shared<Action>(std::move(callback));
    reader->Read(
        std::move(depBytes), [shared] { if (*shared) (*shared)(); },
        [this, shared](const std::string&) {
            // Logged by the reader; start-up goes on without the half-read index.
            _retiredReader = std::move(_depInfoReader);
            if (*shared) (*shared)();
        });
}

void AssetBundleManager::InitComplete() {
    // Raised before the callback, which can then call Load straight away; the UI paths are in
    // place by then too.
    depLoadOver = true;
    LoadUIPathConfig();
    if (auto cb = std::move(_initCallback)) {
        // Emptied before the call, so a callback that runs Init again stores a new callback that
        // is not wiped afterwards.
        _initCallback = nullptr;
        cb();
    }
}

// Parses the table into name and path pairs in the order of the text. Nothing is returned unless
// the whole text is a JSON object within the size bound; error may be null.
std::optional<std::vector<std::pair<std::string, std::string>>> AssetBundleManager::ReadUIPathConfig(
    std::string_view text, std::string* error) {
    if (text.size() > framework::UIManager::kMaxConfigBytes) {
        if (error) *error = "is over " + std::to_string(framework::UIManager::kMaxConfigBytes) + " bytes";
        return std::nullopt;
    }
    const auto table = engine::ParseJson<nlohmann::ordered_json>(text, error);
    if (table.is_discarded()) return std::nullopt;
    if (!table.is_object()) {
        if (error) *error = "is not a JSON object";
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(table.size());
    // A string is taken without its quotes, while another value keeps its JSON text: the number 3
    // becomes "3".
    for (const auto& [name, value] : table.items())
        out.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
    return out;
}

void AssetBundleManager::LoadUIPathConfig() {
    // The bundle of an earlier run is let go first, as this function runs after each Init.
    if (auto* old = configbundle.get()) old->Unload(false);
    configbundle.reset();
    const std::string source = _pathResolver->GetBundleSourceFile(kUIConfigBundle);
    std::string why;
    engine::AssetBundle* b = OpenNow(source, &why);
    if (!b) {
        MJDebug::LogError("Cant load AB : {0} ({1})", {engine::Value(kUIConfigBundle), engine::Value(why)});
        return;
    }
    configbundle = engine::Ref<engine::AssetBundle>(b);
    auto* text = b->LoadAsset<engine::TextAsset>(kUIConfigAsset, &why);
    if (!text) {
        MJDebug::LogError("{0} not exist! ({1})", {engine::Value(kUIConfigAsset), engine::Value(why)});
        return;
    }
    auto table = ReadUIPathConfig(text->text(), &why);
    if (!table) {
        MJDebug::LogError("{0}: {1}", {engine::Value(kUIConfigAsset), engine::Value(why)});
        return;
    }
    // try_emplace leaves a name that is already registered untouched, so existing entries win over
    // the file and a repeated start-up does not replace them.
    for (auto& [name, path] : *table) framework::UIManager::UIConfig.try_emplace(name, std::move(path));
}

// The order matters: isDestroyed goes up first so that a callback run by the disposals below
// cannot start a new load, then coroutines and queues stop, then the records are disposed, and the
// loaders are dropped last.
void AssetBundleManager::RemoveAll() {
    isDestroyed = true;
    StopAllCoroutines();
    _currentLoadQueue.clear();
    _nonCompleteLoaderSet.clear();
    _thisTimeLoaderSet.clear();
    _requestQueue.clear();
    // The records are moved to a local map first, so code reached from Dispose sees an empty map
    // and cannot disturb this loop.
    auto loaded = std::move(_loadedAssetBundle);
    _loadedAssetBundle.clear();
    for (auto& [name, abi] : loaded) abi->Dispose();
    DropLoaders();
    _requestRemain = MAX_REQUEST;  // the stopped loads give their slots back
    _isCurrentLoading = false;
    if (auto* b = configbundle.get()) b->Unload(false);
    configbundle.reset();
}

// ---- loading ----

AssetBundleLoader* AssetBundleManager::Load(const std::string& path, LoadAssetCompleteHandler handler) {
    return Load(path, 0, std::move(handler));
}

// For a loaded bundle the handler runs before this returns and the result is null; otherwise the
// result is the loader that will call it. An unknown path answers the handler with null. Before
// the manifest is read, or after RemoveAll, the handler is not called.
AssetBundleLoader* AssetBundleManager::Load(const std::string& path, int prority, LoadAssetCompleteHandler handler) {
    if (isDestroyed || !depLoadOver) return nullptr;
    auto abName = GetBundleName(path);
    if (!abName) {
        if (enableLog) MJDebug::Log("no bundle name for {0}", {engine::Value(path)});
        if (handler) handler(nullptr);
        return nullptr;
    }
    auto loaded = _loadedAssetBundle.find(*abName);
    if (loaded != _loadedAssetBundle.end() && loaded->second) {
        // Own reference, so the record outlives a handler that removes the bundle.
        std::shared_ptr<AssetBundleInfo> abi = loaded->second;
        abi->SetResName(path);
        if (!handler) return nullptr;
        // A bundle without the asset answers null, as it does when it was not loaded yet.
        if (!abi->mainObject()) {
            handler(nullptr);
            return nullptr;
        }
        if (enableLog) MJDebug::Log("bundle cache hit: {0}", {engine::Value(path)});
        handler(abi.get());
        return nullptr;
    }
    auto loader = CreateLoader(*abName, path);
    // Besides this loader, the call raises its dependencies, which would otherwise wait behind
    // other requests. The loader may be shared with earlier requests, and the latest priority
    // replaces theirs.
    if (prority != loader->prority()) loader->SetPrority(prority);
    // Several paths can lie in one bundle and share one loader. Each request therefore points the
    // record at its own path before its handler runs: with requests for a and b, the first handler
    // sees a and the second sees b.
    loader->onComplete.push_back([path, handler = std::move(handler)](AssetBundleInfo* info) {
        if (info) {
            info->SetResName(path);
            if (!info->mainObject()) info = nullptr;
        }
        if (handler) handler(info);
    });
    _isCurrentLoading = true;
    // The first set holds loaders Update has yet to start, the second the whole batch until it
    // ends. They also keep a miss loader alive, since the cache does not hold it.
    _nonCompleteLoaderSet.insert(loader);
    _thisTimeLoaderSet.insert(loader);
    return loader.get();
}

// Each successful call adds one count, so two preloads of a path need two ReleaseAssetBundle calls
// before the bundle can become unused.
void AssetBundleManager::PreLoad(const std::string& path, LoadAssetCompleteHandler handler) {
    Load(path, 0, [handler = std::move(handler)](AssetBundleInfo* info) {
        if (info) info->Retain();  // pinned until released
        if (handler) handler(info);
    });
}

void AssetBundleManager::ReleaseAssetBundle(const std::string& path) {
    if (isDestroyed || !depLoadOver || !_depInfoReader) return;
    auto name = GetBundleName(path);
    if (!name) return;
    auto it = _loadedAssetBundle.find(*name);
    // Lowers the count and unloads nothing; the bundle goes in a later unused-bundle pass, once
    // its lifetime is over and no owner is left.
    if (it != _loadedAssetBundle.end() && it->second) it->second->Release();
}

// The path must match the manifest's full name exactly, letter case included. Empty means there is
// no index or no such path.
std::optional<std::string> AssetBundleManager::GetBundleName(const std::string& path) const {
    if (!_depInfoReader) return std::nullopt;
    auto it = _depInfoReader->fullName2ABName.find(path);
    if (it == _depInfoReader->fullName2ABName.end()) return std::nullopt;
    return it->second;
}

// Not a pure lookup: it points the record at this path and drops the cached main object, so the
// next mainObject() loads the asset asked for here.
AssetBundleInfo* AssetBundleManager::GetBundleInfo(const std::string& path) {
    auto name = GetBundleName(path);
    if (!name) return nullptr;
    auto it = _loadedAssetBundle.find(*name);
    if (it == _loadedAssetBundle.end() || !it->second) return nullptr;
    it->second->SetResName(path);
    return it->second.get();
}

// The key is an asset path; RemoveBundleByName takes the bundle's name. Both remove the bundle
// whatever its counts say.
void AssetBundleManager::RemoveBundle(const std::string& key) {
    if (AssetBundleInfo* abi = GetBundleInfo(key)) RemoveBundleInfo(abi);
}

void AssetBundleManager::RemoveBundleByName(const std::string& bundleName) {
    auto it = _loadedAssetBundle.find(bundleName);
    if (it != _loadedAssetBundle.end() && it->second) RemoveBundleInfo(it->second.get());
    // A loader that failed (the file was missing) stays failed; a new file deserves a new try.
    auto cached = _loaderCache.find(bundleName);
    // A loader that still holds its slot has not been through LoadComplete yet, so it stays cached
    // until the slot is given back.
    if (cached != _loaderCache.end() && cached->second->state == LoadState::State_Error && !cached->second->holdsSlot)
        _loaderCache.erase(cached);
}

// For example "Assets/UI/Main Panel.prefab" becomes "assets.ui.main_panel.prefab". The unsigned
// char cast is needed because tolower is undefined for negative values, which bytes above 127
// would give where char is signed.
std::string AssetBundleManager::ConvertToABName(std::string assetPath) {
    for (char& c : assetPath) {
        if (c == '\\' || c == '/') c = '.';
        else if (c == ' ') c = '_';
        else c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return assetPath;
}

void AssetBundleManager::print() const {
    MJDebug::Log("loaded bundles: {0}", {engine::Value(static_cast<int64_t>(_loadedAssetBundle.size()))});
    for (const auto& [name, abi] : _loadedAssetBundle)
        if (abi) MJDebug::Log("{0}", {engine::Value(abi->ToString())});
}

std::shared_ptr<AssetBundleLoader> AssetBundleManager::CreateLoader(const std::string& abFileName,
                                                                    const std::optional<std::string>& oriName) {
    // One loader per bundle name: requests for different assets of the same bundle join the same
    // loader instead of opening the file twice.
    auto cached = _loaderCache.find(abFileName);
    if (cached != _loaderCache.end()) return cached->second;
    const AssetBundleData* data = nullptr;
    if (_depInfoReader && oriName) {
        data = _depInfoReader->GetAssetBundleInfo(*oriName);
        // The second try uses the lower-cased path as a short name, for paths the full-name lookup
        // does not know.
        if (!data) {
            std::string lower = *oriName;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            data = _depInfoReader->GetAssetBundleInfoByShortName(lower);
        }
    }
    if (data) {
        auto loader = CreateLoader();
        loader->bundleManager = this;
        loader->bundleData = *data;
        loader->bundleName = data->abName;
        loader->resName = data->resNameWithDir;
        _loaderCache[abFileName] = loader;
        return loader;
    }
    MJDebug::LogError("loader error: {0}", {engine::Value(oriName.value_or(abFileName))});
    // Not put into the cache, so the next request for this name searches the index again.
    auto miss = std::make_shared<MissAssetBundleLoader>();
    miss->bundleManager = this;
    miss->bundleName = abFileName;
    return miss;
}

// Works in two steps each frame: requested loaders are started as one group, then waiting ones
// receive the free file slots. With no batch open it returns at once.
void AssetBundleManager::Update() {
    if (!_isCurrentLoading) return;
    if (!_nonCompleteLoaderSet.empty()) {
        std::vector<std::shared_ptr<AssetBundleLoader>> starting(_nonCompleteLoaderSet.begin(), _nonCompleteLoaderSet.end());
        // Emptied before any Start, so a request made while loaders are starting waits for the
        // next frame instead of changing this list.
        _nonCompleteLoaderSet.clear();
        // Started in request order, so equal priorities keep it.
        std::sort(starting.begin(), starting.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
        // The whole group enters the queue before the first Start; otherwise a loader that
        // finishes within Start could find the queue empty and close the batch too early.
        for (const auto& l : starting) _currentLoadQueue.insert(l);
        _progress = AssetBundleLoadProgress{};
        // Loaders still running from earlier frames count too: two running and three new give a
        // total of 5, with progress starting over.
        _progress.total = static_cast<int>(_currentLoadQueue.size());
        for (const auto& l : starting) l->Start();
    }
    if (_requestRemain > 0 && !_requestQueue.empty()) {
        // Sorted again whenever slots are free, because priorities can change while loaders wait.
        // A loader of priority 5 goes before one of 0, and equal ones go by id.
        std::sort(_requestQueue.begin(), _requestQueue.end(),
                  [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
        size_t taken = 0;
        while (_requestRemain > 0 && taken < _requestQueue.size()) {
            // Walked by index with a copied pointer, because LoadBundle may lead to Enqueue, and
            // growing the vector would invalidate iterators and references.
            std::shared_ptr<AssetBundleLoader> l = _requestQueue[taken++];
            l->queued = false;
            // Finished while waiting: it leaves the queue without using a slot.
            if (l->isComplete()) continue;
            // The slot is booked before the load begins, so a load that completes inside
            // LoadBundle finds it and gives it back.
            l->holdsSlot = true;
            --_requestRemain;
            LoadBundle(*l);
        }
        // Removes just the entries that were looked at; those appended meanwhile stay for the next
        // frame.
        _requestQueue.erase(_requestQueue.begin(), _requestQueue.begin() + static_cast<std::ptrdiff_t>(taken));
    }
}

void AssetBundleManager::Enqueue(const std::shared_ptr<AssetBundleLoader>& loader) {
    if (_requestRemain < 0) _requestRemain = 0;
    // The flag keeps a loader from standing in the queue twice and taking two slots for one load.
    // Update clears it when it takes the loader out.
    if (loader->queued) return;
    loader->queued = true;
    _requestQueue.push_back(loader);
}

void AssetBundleManager::LoadBundle(AssetBundleLoader& loader) { loader.LoadBundle(); }

// Fills a new record, or the one passed in, from the loader and files it under the bundle's name,
// replacing an earlier entry. The record is not marked ready here.
std::shared_ptr<AssetBundleInfo> AssetBundleManager::CreateBundleInfo(AssetBundleLoader& loader,
                                                                      std::shared_ptr<AssetBundleInfo> abi,
                                                                      engine::AssetBundle* assetBundle) {
    if (!abi) abi = std::make_shared<AssetBundleInfo>();
    abi->bundle = engine::Ref<engine::AssetBundle>(assetBundle);
    abi->bundleName = loader.bundleName;
    abi->data = loader.bundleData;
    abi->SetResName(abi->data ? abi->data->resNameWithDir : abi->bundleName);
    // The extra count keeps isUnused false, so the unused-bundle passes skip the bundle; explicit
    // removal and RemoveAll still dispose of it.
    if (abi->data && abi->data->resNameWithDir.ends_with(".shader")) abi->Retain();  // shaders stay
    _loadedAssetBundle[loader.bundleName] = abi;
    return abi;
}

void AssetBundleManager::RemoveBundleInfo(AssetBundleInfo* abi) {
    if (!abi) return;
    std::shared_ptr<AssetBundleInfo> keep;
    auto it = _loadedAssetBundle.find(abi->bundleName);
    if (it != _loadedAssetBundle.end() && it->second.get() == abi) {
        // The map's reference moves to keep, so the record survives until Dispose is done while
        // lookups made during Dispose no longer find it. A record the map does not hold is
        // disposed without touching the entry of that name.
        keep = std::move(it->second);
        _loadedAssetBundle.erase(it);
    }
    abi->Dispose();
}

void AssetBundleManager::LoadComplete(AssetBundleLoader& loader) {
    // Only a slot that was taken is given back, so the count never passes MAX_REQUEST.
    if (loader.holdsSlot) {
        loader.holdsSlot = false;
        ++_requestRemain;
    }
    // Holds the loader for the rest of the call, since the sets erased from below may own the last
    // reference.
    auto self = loader.shared_from_this();
    _currentLoadQueue.erase(self);
    if (onProgress) {
        _progress.loader = &loader;
        // With a total of 5 and two loaders left in the queue, complete is 3.
        _progress.complete = _progress.total - static_cast<int>(_currentLoadQueue.size());
        onProgress(_progress);
    }
    // The batch ends when nothing is running and nothing waits to start. Every ready bundle of the
    // batch gets the same time, so its minimum lifetime counts from the end of the batch and a
    // long batch does not use it up.
    if (_currentLoadQueue.empty() && _nonCompleteLoaderSet.empty() && _isCurrentLoading) {
        _isCurrentLoading = false;
        const double now = engine::Time::time();
        for (const auto& l : _thisTimeLoaderSet)
            if (l->bundleInfo && l->bundleInfo->isReady()) l->bundleInfo->_readyTime = now;
        _thisTimeLoaderSet.clear();
    }
}

void AssetBundleManager::LoadError(AssetBundleLoader& loader) {
    MJDebug::LogWarning("Cant load AB : {0}", {engine::Value(loader.bundleName)});
    // A failed load ends like a finished one: the slot comes back and the batch can close.
    LoadComplete(loader);
}

// ---- release ----

void AssetBundleManager::UnloadUnusedBundle(bool force) {
    // force overrides the wait for running loads, nothing more; a bundle still has to pass
    // isUnused.
    if (_isCurrentLoading && !force) return;
    // Names are copied because Dispose runs callbacks that may change the map, which would break a
    // direct walk over it. Each name is looked up afresh for the same reason.
    std::vector<std::string> names;
    names.reserve(_loadedAssetBundle.size());
    for (const auto& [name, abi] : _loadedAssetBundle) names.push_back(name);
    int unloaded = 0;
    bool removed = true;
    auto loading = [&] { return _isCurrentLoading && !force; };
    // Releasing a bundle lowers the counts of its dependencies, so passes repeat until one
    // releases nothing. If A depends on B, B still has a count of 1 until A is disposed, and can
    // go later in the same pass or in the next.
    while (removed && !loading()) {
        removed = false;
        size_t keep = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            // A callback from Dispose may have started a load; the unvisited names are then kept
            // and the outer loop ends as well.
            if (loading()) {
                for (; i < names.size(); ++i) names[keep++] = std::move(names[i]);
                break;
            }
            auto it = _loadedAssetBundle.find(names[i]);
            if (it != _loadedAssetBundle.end() && it->second && it->second->isUnused()) {
                std::shared_ptr<AssetBundleInfo> abi = std::move(it->second);
                // Taken out of the map before Dispose, so its callbacks cannot find the dying
                // record.
                _loadedAssetBundle.erase(it);
                abi->Dispose();
                ++unloaded;
                removed = true;
                continue;
            }
            // Closes the gaps left by released names: when b of a, b, c goes, c moves to position
            // 1 and the list shrinks to two. The test avoids moving a string onto itself.
            if (keep != i) names[keep] = std::move(names[i]);
            ++keep;
        }
        names.resize(keep);
    }
    MJDebug::Log("unload unused bundles: {0}", {engine::Value(static_cast<int64_t>(unloaded))});
}

void AssetBundleManager::CheckUnusedBundle() { StartCoroutine(CheckUnusedBundleRoutine()); }

// Starts a frame after the request and leaves another frame between the unloading and the script
// collection. A load under way makes the unload calls return without releasing anything.
engine::Routine AssetBundleManager::CheckUnusedBundleRoutine() {
    co_await engine::NextFrame{};
    for (int i = 1; i <= 3; ++i) {
        if (enableLog) MJDebug::Log("UnloadUnusedBundle {0}", {engine::Value(static_cast<int64_t>(i))});
        UnloadUnusedBundle(false);
    }
    co_await engine::NextFrame{};
    // Objects kept by a bundle unloaded with its assets left alive are owned by whoever uses them
    // (windows, pools), so nothing is destroyed here; the scripts' garbage goes.
    if (LuaManager::HasInstance()) LuaManager::Instance()->LuaGC();
}

}  // namespace services
