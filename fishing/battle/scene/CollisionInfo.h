#pragma once
#include <cstdint>

#include "platform/core/Vector2.h"

namespace fishing {

// One bullet-fish hit found by a frame's scan.
struct CollisionInfo {
    int32_t seatId = 0, bulletId = 0, weaponId = 0, fishId = 0;
    engine::Vector2 bulletDir{};  // design space
};

}  // namespace fishing
