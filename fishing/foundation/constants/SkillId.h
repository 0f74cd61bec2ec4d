#pragma once
// Skill ids shared with the fishing server and the skill table. There is no 5105.
#include <array>
#include <cstdint>
#include <string_view>

#define FISHING_SKILL_IDS(X)                                                                    \
    X(LOCK, 5101) X(FREEZE, 5102) X(SUMMON, 5103) X(FURY, 5104) X(LASER1, 5106) X(LASER2, 5107) \
    X(LASER3, 5108) X(LASER4, 5109) X(NBOMB, 5110) X(SUPER_NBOMB, 5111) X(UNION_HORN, 5112)

namespace fishing {

struct NamedId {
    std::string_view name;
    int32_t value;
};

struct SkillId {
#define FISHING_ID_CONSTANT(name, value) static constexpr int32_t name = value;
    FISHING_SKILL_IDS(FISHING_ID_CONSTANT)
#undef FISHING_ID_CONSTANT

#define FISHING_ID_ENTRY(name, value) NamedId{#name, value},
    static constexpr std::array kAll{FISHING_SKILL_IDS(FISHING_ID_ENTRY)};
#undef FISHING_ID_ENTRY
};

}  // namespace fishing
