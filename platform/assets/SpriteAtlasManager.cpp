/*
 * Keeps atlas request listeners in one process-wide table, created on first use, and calls them in
 * turn when a request is raised.
 */
#include "platform/assets/SpriteAtlasManager.h"

#include <map>
#include <mutex>

#include "platform/core/Engine.h"

namespace engine {

namespace {

struct Listeners {
    std::map<int, SpriteAtlasManager::Listener> byId;  // ids grow, so map order is registration order
    int next = 1;
};

Listeners& L() {
    static Listeners l;
    static std::once_flag once;
    // The reset drops the listeners but keeps next, so an id from before it can't remove a later
    // listener.
    std::call_once(once, [] { Engine::AddResetHook([] { L().byId.clear(); }); });
    return l;
}

}  // namespace

int SpriteAtlasManager::AddAtlasRequested(Listener listener) {
    auto& l = L();
    int id = l.next++;
    l.byId.emplace(id, std::move(listener));
    return id;
}

void SpriteAtlasManager::RemoveAtlasRequested(int id) { L().byId.erase(id); }

int SpriteAtlasManager::RequestAtlas(const std::string& tag, const Action& action) {
    auto snapshot = L().byId;  // a listener may remove itself
    // A listener added during this loop first hears the next request; one removed meanwhile is
    // still called and counted.
    for (auto& [id, fn] : snapshot) fn(tag, action);
    return static_cast<int>(snapshot.size());
}

int SpriteAtlasManager::ListenerCount() { return static_cast<int>(L().byId.size()); }

}  // namespace engine
