/*
 * Resets the static table state and builds the battle managers through two replaceable factories.
 * Release makes fresh managers, while installing factories fills only the fields that are still
 * empty.
 */
#include "fishing/foundation/core/Game.h"

#include "framework/hooks/HookSlot.h"

namespace fishing {

namespace {
struct FishFactoryTag;
struct BulletFactoryTag;
std::function<std::shared_ptr<FishManager>()>& FishFactory() {
    return framework::HookSlot<FishFactoryTag, std::function<std::shared_ptr<FishManager>()>>();
}
std::function<std::shared_ptr<BulletManager>()>& BulletFactory() {
    return framework::HookSlot<BulletFactoryTag, std::function<std::shared_ptr<BulletManager>()>>();
}
}  // namespace

void Game::Release() {
    playing = false;
    tableId = 0;
    seatId = 0;
    players.clear();
    // The first call fetches the slot, the second runs the factory. The old manager is still in
    // the field while its successor is built.
    fishManager = FishFactory() ? FishFactory()() : nullptr;
    bulletManager = BulletFactory() ? BulletFactory()() : nullptr;
    isFrozen = false;
    lastFirePtUI = {};
}

void Game::InstallManagerFactories(std::function<std::shared_ptr<FishManager>()> fish,
                                   std::function<std::shared_ptr<BulletManager>()> bullets) {
    FishFactory() = std::move(fish);
    BulletFactory() = std::move(bullets);
    // An existing manager stays until the next Release.
    if (!fishManager && FishFactory()) fishManager = FishFactory()();
    if (!bulletManager && BulletFactory()) bulletManager = BulletFactory()();
}

}  // namespace fishing
