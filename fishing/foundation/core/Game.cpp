#include "fishing/foundation/core/Game.h"

namespace fishing {

namespace {
std::function<std::shared_ptr<FishManager>()>& FishFactory() {
    static std::function<std::shared_ptr<FishManager>()> f;
    return f;
}
std::function<std::shared_ptr<BulletManager>()>& BulletFactory() {
    static std::function<std::shared_ptr<BulletManager>()> f;
    return f;
}
}  // namespace

void Game::Release() {
    playing = false;
    tableId = 0;
    seatId = 0;
    players.clear();
    fishManager = FishFactory() ? FishFactory()() : nullptr;
    bulletManager = BulletFactory() ? BulletFactory()() : nullptr;
    isFrozen = false;
    lastFirePtUI = {};
}

void Game::InstallManagerFactories(std::function<std::shared_ptr<FishManager>()> fish,
                                   std::function<std::shared_ptr<BulletManager>()> bullets) {
    FishFactory() = std::move(fish);
    BulletFactory() = std::move(bullets);
    if (!fishManager && FishFactory()) fishManager = FishFactory()();
    if (!bulletManager && BulletFactory()) bulletManager = BulletFactory()();
}

}  // namespace fishing
