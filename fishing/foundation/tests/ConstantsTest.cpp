/*
 * Pins down the constants that other code and data refer to by value: event names, design size,
 * skill ids and item ids. The kAll lists make it possible to check sizes and duplicates over a
 * whole group, and single values are then compared one by one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fishing/foundation/constants/Const.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/constants/ItemId.h"
#include "fishing/foundation/constants/SkillId.h"

namespace fishing {
namespace {

TEST(ConstantsTest, EventNamesAreTheirValuesButOne) {
    EXPECT_EQ(Events::kAll.size(), 49u);
    std::set<std::string_view> values;
    for (const auto& e : Events::kAll) {
        values.insert(e.value);
        // Here the value is lower case with an evt_ prefix, so using the constant's name as the
        // event would miss its listeners.
        if (e.name == "CHOICE_LANGUAGE_FINISH")
            EXPECT_EQ(e.value, "evt_choice_language_finish");
        else
            EXPECT_EQ(e.name, e.value);
    }
    // With 49 entries and 49 distinct values, no two events share a name and so none reaches the
    // other's handlers.
    EXPECT_EQ(values.size(), 49u);
    EXPECT_EQ(Events::kAll.front().name, "CHOICE_LANGUAGE_FINISH");
    EXPECT_EQ(Events::kAll.back().name, "EVT_YIDUN_LIVE_DETECT_FAILED");
    EXPECT_STREQ(Events::SOCKET_RECV_HEARTBEAT, "SOCKET_RECV_HEARTBEAT");
}

TEST(ConstantsTest, SpotChecks) {
    EXPECT_EQ(Const::DESIGN_WIDTH, 1136);
    EXPECT_EQ(Const::DESIGN_HEIGHT, 640);
    EXPECT_STREQ(Const::ACHIIEVEMENT_GUIDE_HAND, "guide_get_reward");

    EXPECT_EQ(SkillId::kAll.size(), 11u);
    // The numbering has a gap at 5105.
    for (const auto& s : SkillId::kAll) EXPECT_NE(s.value, 5105) << s.name;
    EXPECT_EQ(SkillId::LASER1, 5106);
    EXPECT_EQ(SkillId::UNION_HORN, 5112);

    EXPECT_EQ(ItemId::kAll.size(), 69u);
    std::set<int32_t> ids;
    for (const auto& i : ItemId::kAll) ids.insert(i.value);
    // A repeated id would shrink the set below 69.
    EXPECT_EQ(ids.size(), 69u);
    EXPECT_EQ(ItemId::COIN, 1);
    EXPECT_EQ(ItemId::DIAMOND, 2);
    EXPECT_EQ(ItemId::ARENA_BULLET, 7);
    EXPECT_EQ(ItemId::LASER5, 3553);
    EXPECT_EQ(ItemId::SETTLE_BOX, 65535);
    EXPECT_EQ(ItemId::ChouJiangQuan, 3227);
    EXPECT_EQ(ItemId::FRAGMENT_LIHUO, 3683);
    // Skill items follow their skills: 3101.. for 5101..
    EXPECT_EQ(ItemId::LOCK - 3100, SkillId::LOCK - 5100);
    EXPECT_EQ(ItemId::NBOMB - 3100, SkillId::NBOMB - 5100);
}

}  // namespace
}  // namespace fishing
