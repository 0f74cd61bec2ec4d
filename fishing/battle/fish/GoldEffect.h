/*
 * Plain int32_t constants numbered 0 to 7 without gaps, so a value can be stored, passed and
 * compared as an ordinary integer.
 */
#pragma once
#include <cstdint>

namespace fishing {

// How a catch's gold is shown.
struct GoldEffect {
    static constexpr int32_t NUMBER = 0;
    static constexpr int32_t GOLD_FLY = 1;
    static constexpr int32_t GOLD_FLY_BIG = 2;
    static constexpr int32_t GOLD_SCROLL = 3;
    static constexpr int32_t GOLD_TURNTABLE = 4;
    static constexpr int32_t FLOAT_SCROLL = 5;
    static constexpr int32_t FLOAT_TURNTABLE = 6;
    static constexpr int32_t BIGWIN = 7;
};

}  // namespace fishing
