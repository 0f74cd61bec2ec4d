#pragma once
// One player at the fishing table, filled by the fishing logic.
#include <cstdint>

namespace fishing {

struct Player {
    int64_t userId = 0;
    int cannonId = 0;
    int cannonLevel = 0;
    int seatId = 0;
    int lockFishId = 0;
};

}  // namespace fishing
