#pragma once
#include <cstdint>

namespace fishing {

// Why a fish leaves the table.
struct DieReason {
    static constexpr int32_t NONE = 0;
    static constexpr int32_t Run = 1;
    static constexpr int32_t EXIT = 2;
    static constexpr int32_t CATCH = 3;
    static constexpr int32_t LASER = 4;
    static constexpr int32_t BOSS_CATCH = 5;
};

}  // namespace fishing
