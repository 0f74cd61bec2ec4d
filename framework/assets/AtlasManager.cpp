/*
 * Maps atlas names to asset paths and answers the engine's atlas requests with them.
 * InitAtlasPathMap has to run first, because both preloading and requests look the path up by
 * name. Preloaded atlases are kept by full path, not by name.
 */
#include "framework/assets/AtlasManager.h"

#include <filesystem>
#include <stdexcept>

#include "framework/hooks/AtlasAssetsHook.h"
#include "framework/logging/MJDebug.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/SpriteAtlasManager.h"

namespace framework {

void AtlasManager::Awake() {
    // The callback holds a bare this, so it must be removed before the object goes away; OnDestroy
    // sees to that.
    listener_ = engine::SpriteAtlasManager::AddAtlasRequested(
        [this](const std::string& tag, const std::function<void(engine::SpriteAtlas*)>& action) { OnAtlasRequested(tag, action); });
}

void AtlasManager::Unsubscribe() {
    if (listener_) engine::SpriteAtlasManager::RemoveAtlasRequested(listener_);
    // Zero marks that nothing is registered, so OnDisable followed by OnDestroy removes the
    // listener once.
    listener_ = 0;
}

void AtlasManager::OnDisable() { Unsubscribe(); }

void AtlasManager::OnDestroy() {
    Unsubscribe();
    MonoSingleton<AtlasManager>::OnDestroy();
}

void AtlasManager::init() { InitAtlasPathMap(); }

void AtlasManager::InitAtlasPathMap() {
    const auto& assets = AtlasAssetsHook::Get();
    if (!assets.pathsByTag) return;
    for (const auto& path : assets.pathsByTag(kAtlasTag)) {
        if (path.find(kAtlasPathMark) == std::string::npos) continue;
        // A path ending in spriteatlas/hall.spriteatlas gives the name hall, so equal file names
        // in different folders collide.
        std::string name = std::filesystem::path(path).stem().string();
        if (!_atlasPathMap.emplace(name, path).second)
            throw std::logic_error("AtlasManager: the atlas name " + name + " is mapped already");
    }
}

const std::string& AtlasManager::GetAtlasFullName(const std::string& name) const {
    auto it = _atlasPathMap.find(name);
    if (it == _atlasPathMap.end()) throw std::out_of_range("AtlasManager: no atlas named " + name);
    return it->second;
}

void AtlasManager::PreCachedAtlas(const std::string& tag, std::function<void()> action,
                                  std::function<void(const std::string& reason)> failed) {
    // An unknown name throws here, before any load; failed is not called for it.
    const std::string path = GetAtlasFullName(tag);
    const auto& assets = AtlasAssetsHook::Get();
    if (!assets.loadAsync) {
        if (failed) failed("no hall assets to load atlas " + tag + " from");
        return;
    }
    engine::Ref<AtlasManager> self(this);
    assets.loadAsync(
        path, true,
        [self, path, action = std::move(action)](engine::Object* loaded) {
            // The manager may be gone when the load ends; then nothing is stored and action does
            // not run.
            if (!self) return;
            self->atlascache[path] = engine::Ref<engine::SpriteAtlas>(dynamic_cast<engine::SpriteAtlas*>(loaded));
            MJDebug::Log("加载图集-----------------{0}", {engine::Value(path)});
            if (action) action();
        },
        std::move(failed));
}

engine::SpriteAtlas* AtlasManager::getSpriteAtlas(const std::string& tag) {
    const std::string path = GetAtlasFullName(tag);
    if (auto it = atlascache.find(path); it != atlascache.end()) return it->second.get();
    const auto& assets = AtlasAssetsHook::Get();
    if (!assets.loadSync) return nullptr;
    return dynamic_cast<engine::SpriteAtlas*>(assets.loadSync(path, false));
}

void AtlasManager::OnAtlasRequested(const std::string& tag, const std::function<void(engine::SpriteAtlas*)>& action) {
    engine::SpriteAtlas* atlas = getSpriteAtlas(tag);
    // Called even when no atlas was found, with null.
    if (action) action(atlas);
}

void AtlasManager::DestroyAll() { atlascache.clear(); }

void AtlasManager::Close() {
    // DestroyAll alone keeps the paths; clearing them too lets InitAtlasPathMap run again without
    // meeting its own names.
    DestroyAll();
    _atlasPathMap.clear();
}

}  // namespace framework
