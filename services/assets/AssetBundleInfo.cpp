/*
 * Keeps one loaded bundle usable until nothing needs it. SetResName picks the asset, mainObject
 * loads and caches it, and Instantiate copies it and records the copy as a user. Two things hold a
 * bundle back from isUnused: refCount, raised by callers and by dependants through AddDependency,
 * and the list of live owners. Dispose unloads the bundle, undoes what AddDependency did to its
 * dependencies and gives the pooled containers back, so the container pointers are null from then
 * on.
 */
#include "services/assets/AssetBundleInfo.h"

#include <algorithm>
#include <stdexcept>

#include "framework/logging/MJDebug.h"
#include "framework/pool/ObjectPool.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace services {

namespace {

using framework::MJDebug;

// Records come and go with every bundle load; their containers are reused.
template <class T>
framework::ObjectPool<T>& Pool() {
    static framework::ObjectPool<T> pool(nullptr, [](T& c) { c.clear(); });
    return pool;
}

// Takes the pointer by reference and nulls it, so returning the same member again, as the
// destructor does after Dispose, does nothing.
template <class T>
void Return(T*& c) {
    if (c) Pool<T>().Release(c);
    c = nullptr;
}

}  // namespace

AssetBundleInfo::AssetBundleInfo()
    : deps(Pool<DepSet>().Get()), depChildren(Pool<NameList>().Get()), references(Pool<ReferenceList>().Get()) {}

// Hands back containers that Dispose has not already returned. Unloading the bundle and lowering
// the dependencies' counts happen in Dispose alone.
AssetBundleInfo::~AssetBundleInfo() {
    Return(deps);
    Return(depChildren);
    Return(references);
}

// Dropping the cached asset makes the next mainObject() load by the new name; otherwise it would
// answer the asset of the previous one.
void AssetBundleInfo::SetResName(std::string name) {
    resName = std::move(name);
    MainObject.reset();
}

engine::Object* AssetBundleInfo::mainObject() {
    if (!_isReady) return MainObject.get();
    if (!MainObject && bundle) MainObject = engine::Ref<engine::Object>(bundle->LoadAsset(resName));
    return MainObject.get();
}

engine::GameObject* AssetBundleInfo::Instantiate(bool enable) {
    auto* prefab = dynamic_cast<engine::Prefab*>(mainObject());
    if (!prefab) return nullptr;
    // A template is data here: the copy carries the active flag the caller asked for.
    engine::GameObject* copy = engine::Instantiate(*prefab);
    if (!copy) return nullptr;
    copy->SetActive(enable);
    copy->SetName(prefab->rootName());
    // The copy becomes an owner, so the bundle stays in use until the copy is destroyed or
    // released.
    Retain(copy);
    return copy;
}

void AssetBundleInfo::Retain(engine::Object* owner) {
    if (!owner || owner->destroyed()) throw std::invalid_argument("Please set the user!");
    for (const auto& r : *references)
        if (r.get() == owner) return;
    references->emplace_back(owner);
}

void AssetBundleInfo::Release(engine::Object* owner) {
    auto it = std::find_if(references->begin(), references->end(), [&](const auto& r) { return r.get() == owner; });
    if (it != references->end()) references->erase(it);
}

int AssetBundleInfo::UpdateReference() {
    // An object already scheduled for destruction counts as gone, so it does not hold the bundle
    // for another pass.
    std::erase_if(*references, [](const auto& r) { return !r || r->destroyScheduled(); });
    return static_cast<int>(references->size());
}

bool AssetBundleInfo::isUnused() {
    // The comparison is strict: ready at 10.0 with a lifetime of 5, the bundle is still kept at
    // 15.0 and can go just after.
    return _isReady && refCount <= 0 && UpdateReference() == 0 &&
           engine::Time::time() - _readyTime > static_cast<double>(minLifeTime);
}

void AssetBundleInfo::ResetLifeTime() {
    if (_isReady) _readyTime = engine::Time::time();
}

void AssetBundleInfo::AddDependency(const std::shared_ptr<AssetBundleInfo>& target) {
    if (!target || !deps) return;
    // Adding the same target twice takes one count, which matches the single decrement in Dispose.
    if (deps->insert(target).second) {
        target->refCount++;
        if (target->depChildren) target->depChildren->push_back(bundleName);
    }
}

void AssetBundleInfo::Dispose() {
    if (_isDispose) return;
    MainObject.reset();
    // Set before the unload and the callback, so a nested Dispose returns at once.
    _isDispose = true;
    MJDebug::Log("unload bundle: " + bundleName);
    if (auto* b = bundle.get()) b->Unload(false);
    bundle.reset();
    if (deps) {
        for (const auto& d : *deps) {
            if (d->depChildren) {
                auto it = std::find(d->depChildren->begin(), d->depChildren->end(), bundleName);
                if (it != d->depChildren->end()) {
                    // Order among dependants means nothing: swap out instead of shifting.
                    std::iter_swap(it, d->depChildren->end() - 1);
                    d->depChildren->pop_back();
                }
            }
            d->refCount--;
        }
    }
    Return(deps);
    Return(depChildren);
    Return(references);
    if (auto unloaded = std::move(onUnloaded)) unloaded(this);
}

std::string AssetBundleInfo::ToString() const {
    std::string s = bundleName + " (" + resName + ") refCount " + std::to_string(refCount) + " depChildren [";
    if (depChildren)
        for (size_t i = 0; i < depChildren->size(); ++i) s += (i ? ", " : "") + (*depChildren)[i];
    return s + "]";
}

}  // namespace services
