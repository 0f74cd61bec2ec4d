/*
 * Gives each way of leaving a plain int32_t code instead of an enum value, so the codes can be
 * stored, compared and passed as ordinary numbers without a cast.
 */
#pragma once
#include <cstdint>

namespace fishing {

// How a caught fish leaves the table.
struct DieEffect {
    static constexpr int32_t DEFULT = 0;
    static constexpr int32_t FAST_ANIM = 1;
    static constexpr int32_t CATCH_ANIM = 2;
    static constexpr int32_t ZOOM_FADE = 3;
    static constexpr int32_t RANDOM_ROTATE = 4;
    static constexpr int32_t ZOOM_IN_15 = 5;
    static constexpr int32_t ZOOM_IN_18 = 6;
    // The numbering has gaps: 7, 9 and 10 have no name here, nor do 18 to 20. A code therefore
    // cannot serve as an index into a dense table, and a switch over the codes needs a default.
    static constexpr int32_t BOSS_SHAKE = 8;
    static constexpr int32_t FADEOUT_1 = 11;
    static constexpr int32_t FADEOUT_2 = 12;
    static constexpr int32_t ROTATE_FADE = 13;
    static constexpr int32_t ROTATE_SINK1 = 14;
    static constexpr int32_t ROTATE_SINK2 = 15;
    static constexpr int32_t ROTATE_FADE2 = 16;
    static constexpr int32_t HIDE = 17;
    static constexpr int32_t SHAKE_SCENE_1 = 21;
    static constexpr int32_t SHAKE_SCENE_2 = 22;
    static constexpr int32_t SHAKE_SCENE_3 = 23;
    static constexpr int32_t P_STAR_SMALL = 31;
    static constexpr int32_t P_STAR_BIG = 32;
    static constexpr int32_t P_SMOKE = 33;
    static constexpr int32_t P_FIREWORK = 34;
    static constexpr int32_t SHARP_EXPLODE = 41;
    static constexpr int32_t GOLD_EXPLODE = 42;
    static constexpr int32_t EXPLODE_EFF_1 = 43;
    static constexpr int32_t EXPLODE_EFF_2 = 44;
    static constexpr int32_t EXPLODE_EFF_3 = 45;
    static constexpr int32_t COIN_EXPLODE_BIG = 46;
};

}  // namespace fishing
