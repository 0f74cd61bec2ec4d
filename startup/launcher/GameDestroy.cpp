/*
 * Takes the fishing side down in two static steps that keep no state of their own. DestroyAll cuts
 * the connection, empties the registrations and destroys scene objects; DestroyMotionFramework
 * removes listeners, pools, single instances and packages. GameReload runs them in that order on
 * separate frames, so the scene objects are dealt with before the packages go.
 */
#include "startup/launcher/GameDestroy.h"

#include <string>

#include "fishing/battle/actions/GActionManager.h"
#include "fishing/battle/net/NetCenter.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MessageBus.h"
#include "platform/instances/GameObjectPoolManager.h"
#include "platform/instances/SingletonRegistry.h"
#include "platform/packages/ResourcePackage.h"
#include "startup/update/FsmManager.h"

namespace startup {

using fishing::GameLogger;

void GameDestroy::DestroyAll() {
    GameLogger::LogWarning("GameDestroy::DestroyAll,start.......");
    // Close runs before ClearAllEvent, so the handlers are still registered while the connection
    // closes.
    fishing::NetCenter::Close();
    fishing::NetCenter::ClearAllEvent();
    fishing::EventCenter::inst().ClearAll();
    fishing::GActionManager::ClearAll();
    fishing::Asset::ClearAll();
    // A name that is not found is skipped, so the step can run on a partly built scene or be
    // repeated after a failure.
    for (std::string_view name : kObjects)
        if (auto* go = engine::GameObject::Find(name)) engine::Destroy(go);
    GameLogger::LogWarning("GameDestroy::DestroyAll,end.......");
}

void GameDestroy::DestroyMotionFramework() {
    GameLogger::LogWarning("GameDestroy::DestroyMotionFramework,start.......");
    engine::MessageBus::RemoveAllListeners();
    engine::GameObjectPoolManager::Destroy();
    // Only the fishing side's single instances (the start-up machine, the hot-update host): the
    // hall's start-up machine lives on.
    engine::SingletonRegistry::DestroyGroup(kFishingInstances);
    // A teardown that comes before the package system is up skips both packages.
    if (engine::PackageSystem::Initialized()) {
        engine::PackageSystem::DestroyPackage(fishing::Game::FishPackageName);
        engine::PackageSystem::DestroyPackage(fishing::Game::BasePackageName);
    }
    GameLogger::LogWarning("GameDestroy::DestroyMotionFramework,end.......");
}

}  // namespace startup
