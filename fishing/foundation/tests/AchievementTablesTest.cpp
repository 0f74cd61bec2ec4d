#include <gtest/gtest.h>

#include "ConfigFixture.h"

namespace {

using fishing::ConfigAchievementActivity;
using fishing::ConfigAchievementCareer;
using fishing::ConfigAchievementFish;
using fishing::ConfigLoadError;
using engine::Vector3;

class AchievementTablesTest : public fishing::testing::ConfigFixture {};

TEST_F(AchievementTablesTest, FishCatalogue) {
    const auto& fish = ConfigAchievementFish::Instance();
    ASSERT_EQ(fish.size(), 2u);
    const auto* boss = fish.GetAchievementsInfo(int64_t{5000000001});
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->Total, 3000000000LL);
    EXPECT_EQ(boss->PointNum, 10);
    EXPECT_EQ(boss->BossDesc, "A boss");
    EXPECT_EQ(boss->BossDropItem1, 0);  // "-1"
    EXPECT_EQ(boss->BossDropItem2, 23);  // 10023
    EXPECT_EQ(boss->BossPos, (Vector3{1, 2, 3}));
    EXPECT_EQ(boss->BossScale, (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(boss->IsTransform, 1);
    const auto* second = fish.GetAchievementsInfo(int64_t{5000000002});
    EXPECT_EQ(second->BossPos, (Vector3{0, 0, 0}));  // three parts: defaults
    EXPECT_EQ(second->BossScale, (Vector3{1, 1, 1}));
    EXPECT_EQ(second->BossDropItem1, 24);
    // By group: the first row of the group.
    EXPECT_EQ(fish.GetAchievementsInfo(std::string("boss")), boss);
    EXPECT_EQ(fish.GetAchievementsInfo(std::string("none")), nullptr);
    EXPECT_EQ(fish.GetAchievementsInfo(int64_t{1}), nullptr);
}

TEST_F(AchievementTablesTest, CareerAndActivityCatalogues) {
    const auto& career = ConfigAchievementCareer::Instance();
    EXPECT_EQ(career.GetAchievementsInfo(std::string("groupA"))->Id, 1);
    EXPECT_EQ(career.GetAchievementsInfo(int64_t{2})->RewardCount, 200);
    EXPECT_EQ(career.GetAchievementsInfo(int64_t{2})->BossScale, (Vector3{1, 1, 1}));
    EXPECT_EQ(ConfigAchievementActivity::Instance().GetAchievementsInfo(int64_t{7})->Title, "Activity 7");
    EXPECT_EQ(&ConfigAchievementCareer::Instance(), &career);
}

TEST_F(AchievementTablesTest, AFailedRowStopsTheLoadAndStays) {
    const std::string header = "id\ttitle\tsub_title\tdesc\ttarget\ttotal\tachievement_point\tsecondary\treward_id\tcount\tfolder\tbg\ttransform\n";
    Override("ct_achievement_career_new", header + "1\tt\ts\td\tx\t1\t1\tg\t1\t1\tf\tb\t0\n" +
                                              "2\tt\ts\td\tx\tmany\t1\tg\t1\t1\tf\tb\t0\n");
    try {
        ConfigAchievementCareer::Instance();
        FAIL();
    } catch (const ConfigLoadError& e) {
        EXPECT_EQ(e.line(), 3u);
        EXPECT_NE(std::string(e.what()).find("Total"), std::string::npos);
    }
    EXPECT_EQ(ConfigAchievementCareer::Instance().size(), 1u);

    // One id under two keys is an error too.
    Override("ct_achievement_activity_new", header + "1\tt\ts\td\tx\t1\t1\tg\t1\t1\tf\tb\t0\n" +
                                                "01\tt\ts\td\tx\t1\t1\tg\t1\t1\tf\tb\t0\n");
    EXPECT_THROW(ConfigAchievementActivity::Instance(), ConfigLoadError);
    // The fish catalogue needs its boss columns.
    Override("ct_achievement_fish_new", header + "1\tt\ts\td\tx\t1\t1\tg\t1\t1\tf\tb\t0\n");
    EXPECT_THROW(ConfigAchievementFish::Instance(), ConfigLoadError);
}

}  // namespace
