#pragma once
// Answers the engine's atlas requests from the hall package: knows where each atlas lies (the
// assets tagged "atlas" whose path contains "spriteatlas", by file name without extension),
// keeps the atlases preloaded with PreCachedAtlas, and loads the others on demand (not cached,
// so each such request loads again). Reaches the hall's assets through AtlasAssetsHook.
//
// It listens for the atlas requests from its creation until it is first disabled; enabled again
// it stays deaf (scripts rely on disabling it for good while a plug-in game runs).
#include <functional>
#include <string>
#include <unordered_map>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Object.h"

namespace engine {
class SpriteAtlas;
}

namespace framework {

class AtlasManager : public MonoSingleton<AtlasManager> {
    ENGINE_COMPONENT(AtlasManager, "AtlasManager")
public:
    static constexpr const char* kAtlasTag = "atlas";
    static constexpr const char* kAtlasPathMark = "spriteatlas";

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void init();
    // Fills the name map; a name met twice (init twice without Close) throws std::logic_error.
    void InitAtlasPathMap();
    // Throws std::out_of_range for a name not in the map.
    const std::string& GetAtlasFullName(const std::string& name) const;
    // failed (optional) hears of a load that failed; action then never runs.
    void PreCachedAtlas(const std::string& tag, std::function<void()> action = nullptr,
                        std::function<void(const std::string& reason)> failed = nullptr);
    engine::SpriteAtlas* getSpriteAtlas(const std::string& tag);
    void OnAtlasRequested(const std::string& tag, const std::function<void(engine::SpriteAtlas*)>& action);
    void DestroyAll();
    void Close();

    size_t cachedCount() const { return atlascache.size(); }
    size_t mappedCount() const { return _atlasPathMap.size(); }
    bool IsCached(const std::string& path) const { return atlascache.count(path) != 0; }

private:
    void Unsubscribe();

    std::unordered_map<std::string, engine::Ref<engine::SpriteAtlas>> atlascache;
    std::unordered_map<std::string, std::string> _atlasPathMap;
    int listener_ = 0;
};

}  // namespace framework
