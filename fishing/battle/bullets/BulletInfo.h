#pragma once
// One queued shot of a seat.
#include <cstdint>

#include "platform/core/Vector2.h"

namespace fishing {

struct BulletInfo {
    int32_t seatId = 0;
    int32_t bulletId = 0;  // 0 = not assigned yet
    bool isFury = false;
    int32_t weaponId = 0;
    int64_t multiple = 0;
    int64_t costGold = 0;
    float interval = 0;  // seconds after the previous shot of the seat
    int32_t fishId = 0;  // target fish; 0 or less = none
    engine::Vector2 ptUI{};  // aim point; (0, 0) = none

    BulletInfo() = default;
    BulletInfo(int32_t seatId, int32_t bulletId, bool isFury, int32_t weaponId, int64_t multiple, int64_t costGold,
               float interval, int32_t fishId, engine::Vector2 ptUI)
        : seatId(seatId), bulletId(bulletId), isFury(isFury), weaponId(weaponId), multiple(multiple),
          costGold(costGold), interval(interval), fishId(fishId), ptUI(ptUI) {}
};

}  // namespace fishing
