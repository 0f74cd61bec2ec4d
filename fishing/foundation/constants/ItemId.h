#pragma once
// Item ids shared with the fishing server and the configuration tables. COIN and DIAMOND here are
// the server's ids 1 and 2, not the item table's 101 and 102. The skill items LOCK to NBOMB,
// SUPER_NBOMB and UNION_HORN belong to the skills of the same names.
#include <array>
#include <cstdint>

#include "fishing/foundation/constants/SkillId.h"

#define FISHING_ITEM_IDS(X)                                                                                  \
    X(NUMBER, 0) X(COIN, 1) X(DIAMOND, 2) X(CARD, 3) X(MINI_GAME_CARD, 4) X(ARENA_SCORE, 5) X(ARENA_BULLET, 7) \
    X(LOCK, 3101) X(FREEZE, 3102) X(SUMMON, 3103) X(FURY, 3104) X(LASER1, 3106) X(LASER2, 3107)              \
    X(LASER3, 3108) X(LASER4, 3109) X(LASER5, 3553) X(NBOMB, 3110) X(CRYSTAL_PURPLE, 3111)                    \
    X(CRYSTAL_BLUE, 3112) X(CRYSTAL_YELLOW, 3113) X(CRYSTAL_RED, 3114) X(CRYSTAL_RAW, 3115)                   \
    X(TORPEDO_SHARK, 3122) X(TORPEDO_SHARK_FREE, 3725) X(DRAGON_BATTERY, 3123) X(NORMAL_RICEDUMPLING, 3124)   \
    X(SUPER_RICEDUMPLING, 3125) X(SUPER_NBOMB, 3126) X(NORMAL_BOX, 3127) X(SUPER_BOX, 3128)                   \
    X(LASER_BATTERY, 3129) X(VALENTINE, 3134) X(SHOP_RESET_CARD, 3133) X(UNION_HORN, 3135)                    \
    X(ANNIVERSARY_YUQUAN, 3144) X(CHRISTMAS_YUBI, 3146) X(ARTIFACT_1, 3179) X(ARTIFACT_2, 3180)               \
    X(ARTIFACT_3, 3181) X(ARTIFACT_4, 3182) X(ARTIFACT_5, 3183) X(LASERBOX1, 3516) X(LASERBOX2, 3517)         \
    X(LASERBOX3, 3518) X(LASERBOX4, 3519) X(WISHCONCH, 3532) X(DRILL, 6001) X(COMPASS, 3559)                  \
    X(CAISHENPAO, 3550) X(MONOPOLY_DICE, 3564) X(GANGZHU, 3588) X(FRAGMENT_ALI, 3578)                         \
    X(FRAGMENT_ZHUBAJIE, 3580) X(FRAGMENT_NEZHA, 3579) X(FRAGMENT_SUNWUKONG, 3581) X(HATCH_EGG1, 3726)        \
    X(HATCH_EGG2, 3727) X(HATCH_EGG3, 3728) X(HATCH_EGG4, 3729) X(HATCH_EGG5, 3730) X(HATCH_EGG6, 3731)       \
    X(HATCH_EGG7, 3732) X(SETTLE_BOX, 65535) X(ChouJiangQuan, 3227) X(CAKE, 3232) X(BAOZHU, 3647)             \
    X(FRAGMENT_YUNCHUI, 3681) X(FRAGMENT_NUTAO, 3682) X(FRAGMENT_LIHUO, 3683)

namespace fishing {

struct ItemId {
#define FISHING_ID_CONSTANT(name, value) static constexpr int32_t name = value;
    FISHING_ITEM_IDS(FISHING_ID_CONSTANT)
#undef FISHING_ID_CONSTANT

#define FISHING_ID_ENTRY(name, value) NamedId{#name, value},
    static constexpr std::array kAll{FISHING_ITEM_IDS(FISHING_ID_ENTRY)};
#undef FISHING_ID_ENTRY
};

}  // namespace fishing
