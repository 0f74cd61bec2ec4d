#pragma once
// The state of the table the player sits at, and the names of the fishing side's two resource
// packages. The fish and bullet managers belong to the battle layer, which installs their
// factories; until it does the two fields stay empty.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "fishing/foundation/core/Player.h"
#include "platform/core/Vector2.h"

namespace fishing {

class FishManager;
class BulletManager;

class Game {
public:
    static constexpr const char* FishPackageName = "FishPackage";
    static constexpr const char* BasePackageName = "BasePackage";

    static inline bool playing = false;
    static inline int64_t tableId = 0;
    static inline int seatId = 0;
    static inline bool isFrozen = false;
    static inline engine::Vector2 lastFirePtUI{};
    static inline std::shared_ptr<FishManager> fishManager;
    static inline std::shared_ptr<BulletManager> bulletManager;
    static inline std::map<int64_t, Player> players;

    // Back to the state of a new table: no table, no seat, no players, new managers.
    static void Release();

    static void InstallManagerFactories(std::function<std::shared_ptr<FishManager>()> fish,
                                        std::function<std::shared_ptr<BulletManager>()> bullets);
};

}  // namespace fishing
