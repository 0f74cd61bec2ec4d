/*
 * Implements the handles through which callers load assets, raw files and scenes from a package.
 * Each load starts with HandleBase::Acquire, which resolves the location in the manifest and takes
 * a hold on the bundle; Release, an abort or the destructor gives it back. A handle refers to the
 * package only weakly and remembers its generation, so what it returns is checked against both on
 * access. Synchronous loads finish in LoadNow; the asset and scene handles spread asynchronous
 * loads over several OnUpdate calls, while the others do the whole work in one.
 */
#include "platform/packages/AssetHandles.h"

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/packages/PackageCore.h"
#include "platform/packages/PackageManifest.h"

namespace engine {

namespace {

// The bundle a held handle reads from, or null.
AssetBundle* HeldBundleOf(const std::weak_ptr<PackageCore>& weak, const std::string& bundle, uint64_t generation, bool holding) {
    auto core = weak.lock();
    // A generation other than the one recorded at Acquire means that the hold belongs to an
    // earlier set of loaded bundles, so a bundle of the same name loaded since is not handed out.
    if (!core || !holding || core->generation != generation) return nullptr;
    auto it = core->loaded.find(bundle);
    // The entry of a raw file has a null bundle, so callers also get null for a file that is held
    // but is not a bundle.
    return it == core->loaded.end() ? nullptr : it->second.bundle;
}

// Unlike HeldBundleOf this tells a raw file (an entry without a bundle) from no hold at all
// (null). The pointer leads into the package's own map, so use it at once and don't store it.
const PackageCore::Loaded* HeldEntry(const std::weak_ptr<PackageCore>& weak, const std::string& bundle, uint64_t generation,
                                     bool holding) {
    auto core = weak.lock();
    if (!core || !holding || core->generation != generation) return nullptr;
    auto it = core->loaded.find(bundle);
    return it == core->loaded.end() ? nullptr : &it->second;
}

}  // namespace

// ---- base

HandleBase::HandleBase(std::shared_ptr<PackageCore> core, std::string location, bool async)
    : PackageOperation(core->name), core_(core), location_(std::move(location)), async_(async) {}

HandleBase::~HandleBase() { Release(); }

void HandleBase::Release() {
    if (!holding_) return;
    // Cleared first, so a second Release, such as the destructor's after an abort, gives nothing
    // back twice.
    holding_ = false;
    auto core = core_.lock();
    // A hold from an older generation is not returned: the current entry of that name never
    // counted it.
    if (core && core->generation == generation_) core->ReleaseHold(bundle_);
}

bool HandleBase::IsValid() const {
    auto core = core_.lock();
    return core && holding_ && core->generation == generation_ && Status() == EOperationStatus::Succeed;
}

void HandleBase::OnAbort() { Release(); }

// Returns false only after calling Fail with the reason, so callers simply return. The order
// matters: the manifest is consulted only once the package is initialised, and the hold is
// recorded only once the core has granted it.
bool HandleBase::Acquire() {
    auto core = core_.lock();
    if (!core) {
        Fail("the package is destroyed");
        return false;
    }
    if (core->initStatus != EOperationStatus::Succeed) {
        Fail("the package " + core->name + " is not initialised");
        return false;
    }
    const PackageAsset* asset = core->manifest ? core->manifest->FindAsset(location_) : nullptr;
    if (!asset) {
        Fail("no asset at " + location_ + " in the package " + core->name);
        return false;
    }
    // From here on the handle uses the manifest's own location, which is also the name the bundle
    // is asked for.
    location_ = asset->location;
    const PackageBundle& bundle = core->manifest->BundleOf(*asset);
    std::string error;
    if (!core->Acquire(bundle, &error)) {
        Fail(error);
        return false;
    }
    bundle_ = bundle.name;
    generation_ = core->generation;
    holding_ = true;
    return true;
}

// ---- one asset

AssetBundle* HandleBase::HeldBundle() const { return engine::HeldBundleOf(core_, bundle_, generation_, holding_); }

AssetHandle::AssetHandle(std::shared_ptr<PackageCore> core, std::string location, bool async, Typed typed)
    : HandleBase(std::move(core), std::move(location), async), typed_(typed) {}

// Gives null again once the hold is released or the package's generation moves on, even though
// asset_ still has its old value.
Object* AssetHandle::AssetObject() const {
    return HeldBundleOf(core_, bundle_, generation_, holding_) && Status() == EOperationStatus::Succeed ? asset_ : nullptr;
}

void AssetHandle::LoadNow() {
    if (!Acquire()) return;
    AssetBundle* b = HeldBundleOf(core_, bundle_, generation_, holding_);
    std::string error;
    // A typed loader, when given, replaces the bundle's general LoadAsset. No bundle here means a
    // raw file, which the message below reports.
    Object* o = !b ? nullptr : typed_.load ? typed_.load(*b, location_, &error) : b->LoadAsset(location_, &error);
    if (!o) return Fail("cannot load " + location_ + ": " + (b ? error : "it is a raw file"));
    asset_ = o;
    Succeed();
}

void AssetHandle::OnUpdate() {
    // The first update takes the hold and starts the request; later ones only poll it. The step is
    // advanced before Acquire, so a failed attempt is not repeated.
    if (step_ == 0) {
        step_ = 1;
        if (!Acquire()) return;
        AssetBundle* b = HeldBundleOf(core_, bundle_, generation_, holding_);
        if (!b) return Fail(location_ + " is a raw file");
        request_ = typed_.loadAsync ? typed_.loadAsync(*b, location_) : b->LoadAssetAsync(location_);
        return;
    }
    if (!request_.isDone()) return;
    // The bundle may have been unloaded while the request ran, so the hold is checked before the
    // request's asset is used.
    if (!HeldBundleOf(core_, bundle_, generation_, holding_)) return Fail("the assets of the package were unloaded");
    Object* o = request_.asset();
    if (!o) return Fail("cannot load " + location_ + ": " + request_.error());
    asset_ = o;
    Succeed();
}

GameObject* AssetHandle::InstantiateSync(Transform* parent) const {
    auto* prefab = dynamic_cast<Prefab*>(AssetObject());
    return prefab ? Instantiate(*prefab, parent) : nullptr;
}

std::shared_ptr<InstantiateOperation> AssetHandle::InstantiateAsync(Transform* parent) const {
    // shared_from_this requires that the handle is owned by a shared_ptr. The operation keeps only
    // a weak reference, so a caller who drops the handle before it runs gets a failure, not an
    // instance.
    auto self = std::static_pointer_cast<const AssetHandle>(shared_from_this());
    auto op = std::make_shared<InstantiateOperation>(packageName(), self, parent);
    OperationSystem::Start(op);
    return op;
}

InstantiateOperation::InstantiateOperation(std::string package, std::weak_ptr<const AssetHandle> handle, Transform* parent)
    : PackageOperation(std::move(package)), handle_(std::move(handle)), parent_(parent), hasParent_(parent != nullptr) {}

void InstantiateOperation::OnUpdate() {
    auto h = handle_.lock();
    if (!h || !h->AssetObject()) return Fail("the template is not loaded");
    // The parent may have gone since the request; a destroyed parent makes no orphan.
    Ref<Transform> parent(parent_);
    // hasParent_ separates "no parent was asked for" from "the parent has gone", which would both
    // look like null here.
    if (hasParent_ && !parent) return Fail("the parent is destroyed");
    result_ = h->InstantiateSync(parent.get());
    if (!result_) return Fail(h->location() + " is not a template");
    Succeed();
}

// ---- sub-assets

SubAssetsHandle::SubAssetsHandle(std::shared_ptr<PackageCore> core, std::string location, bool async)
    : HandleBase(std::move(core), std::move(location), async) {}

void SubAssetsHandle::LoadNow() {
    if (!Acquire()) return;
    AssetBundle* b = HeldBundleOf(core_, bundle_, generation_, holding_);
    std::string error;
    asset_ = b ? b->LoadAsset(location_, &error) : nullptr;
    if (!asset_) return Fail("cannot load " + location_ + ": " + (b ? error : "it is a raw file"));
    Succeed();
}

// No request is started, so the asynchronous form loads completely in its first update.
void SubAssetsHandle::OnUpdate() { LoadNow(); }

std::vector<Object*> SubAssetsHandle::AllAssetObjects() const {
    std::vector<Object*> out;
    if (!HeldBundleOf(core_, bundle_, generation_, holding_) || !asset_) return out;
    // An atlas is expanded into its sprites and is not itself in the list; any other asset is
    // returned as the single element.
    if (auto* atlas = dynamic_cast<SpriteAtlas*>(asset_)) {
        for (auto* s : atlas->GetSprites()) out.push_back(s);
    } else {
        out.push_back(asset_);
    }
    return out;
}

// Names are compared exactly and the first match wins; null when there is none or the hold is
// gone.
Object* SubAssetsHandle::GetSubAssetObject(const std::string& name) const {
    for (auto* o : AllAssetObjects())
        if (o->name() == name) return o;
    return nullptr;
}

// ---- all assets of a bundle

AllAssetsHandle::AllAssetsHandle(std::shared_ptr<PackageCore> core, std::string location, bool async)
    : HandleBase(std::move(core), std::move(location), async) {}

// The location only selects the bundle: every asset in that bundle is loaded, and one that cannot
// be loaded fails the whole handle.
void AllAssetsHandle::LoadNow() {
    if (!Acquire()) return;
    AssetBundle* b = HeldBundleOf(core_, bundle_, generation_, holding_);
    if (!b) return Fail(location_ + " is a raw file");
    for (const auto& name : b->GetAllAssetNames()) {
        std::string error;
        Object* o = b->LoadAsset(name, &error);
        if (!o) return Fail("cannot load " + name + ": " + error);
        assets_.push_back(o);
    }
    Succeed();
}

void AllAssetsHandle::OnUpdate() { LoadNow(); }

std::vector<Object*> AllAssetsHandle::AllAssetObjects() const {
    return HeldBundleOf(core_, bundle_, generation_, holding_) ? assets_ : std::vector<Object*>{};
}

// ---- raw files

RawFileHandle::RawFileHandle(std::shared_ptr<PackageCore> core, std::string location, bool async)
    : HandleBase(std::move(core), std::move(location), async) {}

void RawFileHandle::LoadNow() {
    if (!Acquire()) return;
    auto* e = HeldEntry(core_, bundle_, generation_, holding_);
    // An entry that has a bundle was loaded as an asset bundle, so it is refused as a raw file.
    if (!e || e->bundle) return Fail(location_ + " is not a raw file");
    Succeed();
}

void RawFileHandle::OnUpdate() { LoadNow(); }

// Empty when nothing is held, and also when the content lives in memory without a file;
// GetRawFileData covers that second case.
std::string RawFileHandle::GetRawFilePath() const {
    auto* e = HeldEntry(core_, bundle_, generation_, holding_);
    return e ? e->path : "";
}

std::vector<uint8_t> RawFileHandle::GetRawFileData() const {
    auto* e = HeldEntry(core_, bundle_, generation_, holding_);
    if (!e) return {};
    // No path means the bytes were kept in memory. Otherwise the file is read anew on each call,
    // and a failed read gives the same empty result as an empty file.
    if (e->path.empty()) return e->bytes;
    std::string text;
    if (!package_files::ReadWhole(e->path, text, SIZE_MAX)) return {};
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string RawFileHandle::GetRawFileText() const {
    auto data = GetRawFileData();
    return std::string(data.begin(), data.end());
}

// ---- scenes

SceneHandle::SceneHandle(std::shared_ptr<PackageCore> core, std::string location, LoadSceneMode mode, bool suspendLoad,
                         int priority)
    : HandleBase(std::move(core), std::move(location), true), mode_(mode), suspend_(suspendLoad), priority_(priority) {}

Scene* SceneHandle::SceneObject() const {
    return Status() == EOperationStatus::Succeed ? SceneManager::GetSceneByName(sceneName_) : nullptr;
}

// Before the load has started, clearing suspend_ is enough, as OnUpdate will then not hold the
// activation back; afterwards the running load itself has to be released.
bool SceneHandle::UnSuspend() {
    if (!load_.valid()) {
        suspend_ = false;
        return true;
    }
    load_.set_allowSceneActivation(true);
    return true;
}

void SceneHandle::OnUpdate() {
    if (step_ == 0) {
        step_ = 1;
        if (!Acquire()) return;
        AssetBundle* b = HeldBundleOf(core_, bundle_, generation_, holding_);
        std::string error;
        auto* text = b ? b->LoadAsset<TextAsset>(location_, &error) : nullptr;
        if (!text) return Fail("cannot load the scene " + location_ + ": " + (b ? error : "it is a raw file"));
        std::string why;
        std::shared_ptr<SceneAsset> scene = SceneAsset::Parse(text->text(), location_, &why);
        if (!scene) return Fail("the scene " + location_ + " is not a scene: " + why);
        // Set before the scene is registered, so that Build can find the bundle's assets through
        // it.
        scene->SetAssetResolver(b->MakeResolver());
        // The scene is known by its file name without folder and extension: "scenes/hall.json"
        // becomes "hall". SceneObject looks it up by the same name.
        sceneName_ = std::filesystem::path(location_).stem().string();
        // The builder shares ownership of the parsed scene, which therefore stays alive after this
        // update returns and until the scene manager calls it.
        SceneManager::RegisterScene(sceneName_, [scene](Scene&) { scene->Build(); });
        load_ = SceneManager::LoadSceneAsync(sceneName_, mode_);
        if (!load_.valid()) return Fail("the scene manager refused to load " + sceneName_);
        if (suspend_) load_.set_allowSceneActivation(false);
        return;
    }
    SetProgress(load_.progress());
    if (load_.isDone()) Succeed();
}

}  // namespace engine
