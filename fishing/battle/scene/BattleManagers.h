#pragma once
// Gives the fishing globals their wave and shot managers: Game.fishManager and
// Game.bulletManager are made here and again on every table release.
namespace fishing {

class BattleManagers {
public:
    static void Install();
};

}  // namespace fishing
