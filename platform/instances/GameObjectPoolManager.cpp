/*
 * Keeps one Spawner per package name in a process-wide map that owns them, so the raw pointers
 * handed out last until DestroySpawner, Destroy or an engine reset. The first use of the state
 * also registers the hook that empties it on reset. CreateSpawner works only after Initialize; a
 * lookup for an unknown package just gives null.
 */
#include "platform/instances/GameObjectPoolManager.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/instances/Spawner.h"

namespace engine {
namespace {

struct State {
    bool initialized = false;
    std::map<std::string, std::unique_ptr<Spawner>, std::less<>> spawners;
};

State& S() {
    static State s;
    static const bool hooked = (Engine::AddResetHook([] {
                                    S().spawners.clear();
                                    S().initialized = false;
                                }),
                                true);
    (void)hooked;
    return s;
}

}  // namespace

void GameObjectPoolManager::Initialize() { S().initialized = true; }

bool GameObjectPoolManager::Initialized() { return S().initialized; }

Spawner* GameObjectPoolManager::CreateSpawner(const std::string& packageName) {
    if (!S().initialized) throw std::logic_error("GameObjectPoolManager is not initialized");
    auto& slot = S().spawners[packageName];
    if (!slot) slot = std::make_unique<Spawner>(packageName);
    return slot.get();
}

Spawner* GameObjectPoolManager::GetSpawner(const std::string& packageName) {
    auto it = S().spawners.find(packageName);
    return it == S().spawners.end() ? nullptr : it->second.get();
}

void GameObjectPoolManager::DestroySpawner(const std::string& packageName) {
    auto it = S().spawners.find(packageName);
    if (it == S().spawners.end()) return;
    // Taken out of the map first, so GetSpawner no longer finds it when ~Spawner runs at the
    // closing brace.
    auto gone = std::move(it->second);
    S().spawners.erase(it);
}

void GameObjectPoolManager::Destroy() {
    auto gone = std::move(S().spawners);
    S().spawners.clear();
    S().initialized = false;
}

}  // namespace engine
