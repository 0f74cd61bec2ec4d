/*
 * Registers with Game one factory for the fish manager and one for the bullet manager, each
 * building a new shared object per call.
 */
#include "fishing/battle/scene/BattleManagers.h"

#include <memory>

#include "fishing/battle/bullets/BulletManager.h"
#include "fishing/battle/fish/FishManager.h"
#include "fishing/foundation/core/Game.h"

namespace fishing {

void BattleManagers::Install() {
    Game::InstallManagerFactories([] { return std::make_shared<FishManager>(); },
                                  [] { return std::make_shared<BulletManager>(); });
}

}  // namespace fishing
