/*
 * Checks the Config tables from text to lookup: the tests load the sample content through the
 * fixture and compare what the getters answer with the values those tables hold. A test that needs
 * other content gives it to Override before Init, because the tables are read during Init and not
 * at the lookup. InitQuietly serves where the log does not matter, and Config::Init under a
 * Debug::Capture where the messages are part of the check. Towards the end the same records are
 * reached by name, through the map descriptors and record schemas that Config::Maps and FindMap
 * hand out.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "fishing/foundation/config/ConfigSchema.h"

namespace {

using fishing::Config;
using fishing::ConfigLoadError;
using engine::Debug;
using engine::LogType;

// Adds nothing to the shared fixture. TEST_F takes the suite name from the class, so deriving
// gives these tests a name of their own.
class ConfigTest : public fishing::testing::ConfigFixture {};

TEST_F(ConfigTest, LoadsEverySampleTable) {
    InitQuietly();
    ASSERT_TRUE(Config::HasInstance());
    // The entries of Maps describe the tables and hold no rows, so the size is asked of the live
    // instance. The name in the message tells which table came out empty.
    for (const auto& map : Config::Maps()) {
        if (map.name == "cannons" || map.name == "products3") continue;  // filled by RefreshCannon / never
        EXPECT_GT(map.size(Config::inst()), 0u) << map.name;
    }
}

TEST_F(ConfigTest, ReaderRulesOnTheFishTable) {
    // The capture has to exist before Init, since the warnings checked below are raised while the
    // tables load.
    Debug::Capture capture;
    Config::Init();
    // " 1 " is the key 1; the short and the long row are skipped; key 5 keeps its later row.
    EXPECT_EQ(Config::inst().fishes.size(), 3u);
    // ASSERT and not EXPECT, because the next line reads through the pointer.
    ASSERT_NE(Config::GetFish(1), nullptr);
    EXPECT_EQ(Config::GetFish(1)->moneyEffect, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Config::GetFish(5)->fishName, "fish_boss");
    EXPECT_EQ(Config::GetFish(5)->fishValue, 1000.0f);
    EXPECT_EQ(Config::GetFish(2)->fishValue, 1000.0f);
    EXPECT_EQ(Config::GetFishPriority(2), -0.5f);
    EXPECT_EQ(Config::GetFishEffectPriority(2), 5.0f);  // "0,5"
    // GetFish answers an unknown key with null, while the getters of single values answer with
    // zero. A priority of 0 therefore does not tell a missing fish from one whose priority is 0.
    EXPECT_EQ(Config::GetFish(9), nullptr);
    EXPECT_EQ(Config::GetFishPriority(9), 0.0f);
    // The comma read as a group separator is pointed out, naming where it is.
    EXPECT_TRUE(capture.Contains(LogType::Warning, "ct_fish, line 3, column \"effect_priority\": \"0,5\""));
    // A comma followed by three digits is ordinary grouping and must not draw the warning that
    // "0,5" gets.
    EXPECT_FALSE(capture.Contains(LogType::Warning, "\"1,000\""));
    // Frame lists come back as pointers, and null stands for no list, so a caller has to test the
    // pointer before asking for the size.
    EXPECT_EQ(Config::NormalFrames(1)->size(), 3u);
    EXPECT_EQ(Config::CatchFrames(3), nullptr);
}

// A column that uses a decimal comma would otherwise raise a warning for every row. The warning
// comes once per column and names the first line where it was met.
TEST_F(ConfigTest, OneGroupingWarningPerColumn) {
    const std::string header =
        "id\tfish_name\tfish_type\tscore\tvalue\tcoin_effect\tdeath_effect\tfloat_score\tpriority\teffect_priority\n";
    Override("ct_fish", header + "1\ta\t0\t0\t0,5\t0\t0\t0\t0,25\t1\n2\tb\t0\t0\t0,7\t0\t0\t0\t1\t1\n");
    Debug::Capture capture;
    Config::Init();
    // The second row gets no warning of its own but is converted by the same rule: "0,7" loses its
    // comma and reads as 7.
    EXPECT_EQ(Config::GetFish(2)->fishValue, 7.0f);
    // The count covers the whole Init, so the other sample tables must not add a warning either.
    EXPECT_EQ(capture.Count(LogType::Warning), 2u);  // "value" once, "priority" once
    EXPECT_TRUE(capture.Contains(LogType::Warning, "line 2, column \"value\""));
    EXPECT_TRUE(capture.Contains(LogType::Warning, "line 2, column \"priority\""));
}

TEST_F(ConfigTest, FishWeaponAndSkillLookups) {
    InitQuietly();
    // 5000000000 is above 2147483647, the largest 32-bit int, so this fails if the cost passes
    // through a 32-bit type on its way from the cell to the caller.
    EXPECT_EQ(Config::GetWeaponCost(2), 5000000000LL);
    EXPECT_EQ(Config::GetWeapon(2)->multiple, 10);
    EXPECT_EQ(Config::GetWeaponSpeed(1), 600);
    EXPECT_EQ(Config::GetWeaponAddition(2), 3);
    // The name in the table is tried as a language key and the translation is returned, which is
    // why a name that is no key comes back unchanged.
    EXPECT_EQ(Config::GetWeaponName(1), "普通炮");
    EXPECT_EQ(Config::GetWeaponName(2), "Laser cannon");  // not a key: as it is
    EXPECT_EQ(Config::GetWeaponName(99), "");
    EXPECT_EQ(Config::GetWeaponUnlock(1)->unlockAward, 3000000000LL);
    EXPECT_EQ(Config::GetWeaponForge(1)->scoreMultiple, 2);
    EXPECT_EQ(Config::GetForge(1)->rawcrystal, 0);  // never read, whatever the table holds
    EXPECT_EQ(Config::GetForge(1)->eldstone, 5);
    EXPECT_EQ(Config::GetSkillCost(5102), 50);
    EXPECT_EQ(Config::GetSkillWeapon(5102), 2);
    // An unknown skill costs 0 and raises nothing, so a caller that must tell it from a free skill
    // has to look up the record.
    EXPECT_EQ(Config::GetSkillCost(1), 0);
    EXPECT_EQ(Config::GetConfigBossEffect(2)->dropItemId, (std::vector<int32_t>{101, 102}));
    // The list starts with an entry to show that GetDropItemId appends: 1 stays in front and the
    // parsed 7 and 8 follow it.
    std::vector<int32_t> list{1};
    Config::GetDropItemId({"7", "8"}, list);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 7, 8}));
}

TEST_F(ConfigTest, ItemLookups) {
    InitQuietly();
    // The currencies are built, even over a table row.
    auto gold = Config::GetItem(101);
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->icon, "icon_gold");
    EXPECT_EQ(gold->itemName, "金币");
    EXPECT_EQ(gold->itemDesc, "金币");
    EXPECT_TRUE(gold->actions.empty());
    // A currency is built anew on each of these two calls. The first object is still held by gold,
    // so the second cannot reuse its address. Code must compare such items by content, not by
    // pointer.
    EXPECT_NE(gold.get(), Config::GetItem(101).get());
    EXPECT_EQ(Config::GetItem(102)->itemName, "钻石");
    // An empty entry in the middle is kept, so the entries after it hold their positions. Item 24
    // shows the other case, a list with no entries.
    EXPECT_EQ(Config::GetItem(23)->actions, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(Config::GetItem(24)->actions.empty());
    EXPECT_EQ(Config::GetItem(999), nullptr);

    // The lookup by number goes to the table row, so 101 gives icon_table_gold here although
    // GetItem(101) carries icon_gold. An unknown id gives no value, which differs from an empty
    // icon.
    EXPECT_EQ(Config::GetItemIcon(101), "icon_table_gold");
    EXPECT_EQ(Config::GetItemIcon(102), "icon_diamond");
    EXPECT_EQ(Config::GetItemIcon(999), std::nullopt);
    // The two ids of item 23 differ by 10000, and GetItemId goes the other way in the cases below.
    // An item without a row gives plain 0, not 10999.
    EXPECT_EQ(Config::GetServeId(23), 10023);
    EXPECT_EQ(Config::GetServeId(999), 0);
    EXPECT_EQ(Config::GetItemIdByIcon("icon_item23"), 23);  // first of 23 and 25
    EXPECT_EQ(Config::GetItemIdByIcon("none"), 0);

    // One name with the id and icon it must resolve to. An id of 0 means the name is not
    // recognised, and an empty icon means none is known.
    struct Name {
        const char* name;
        int32_t id;
        const char* icon;
    };
    // "item:10023" and the bare "10023" both give 23, and "item:19999" gives 9999, but
    // "item:20023" gives 0. An id needs no icon to be returned, as 9999 and 104 show. The names
    // user:medal and user:coupon share id 103, so going from id back to name is ambiguous. The ids
    // 3588 and 959595 belong to names that hold no digits to derive them from.
    const Name names[] = {
        {"item:10023", 23, "icon_item23"}, {"10023", 23, "icon_item23"}, {"item:20023", 0, ""},
        {"user:chip", 101, "icon_gold"},   {"user:diamond", 102, "icon_diamond"},
        {"user:medal", 103, "icon_medal"}, {"user:coupon", 103, "icon_medal"},
        {"user:conch", 104, ""},           {"user:other", 0, ""},
        {"gangzhu", 3588, ""},             {"item:all_privilege", 959595, ""},
        {"abc", 0, ""},                    {"", 0, ""},
        {"item:19999", 9999, ""},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(Config::GetItemId(n.name), n.id);
        // The string_view selects the lookup by name. It answers an unknown name with an empty
        // string, where the lookup by number gives no value.
        EXPECT_EQ(Config::GetItemIcon(std::string_view(n.name)), n.icon);
    }
    EXPECT_EQ(Config::GetItemBigIcon("user:diamond"), "icon_diamond");
    EXPECT_EQ(Config::GetItemBigIcon("item:10023"), "big_icon_item23");
    // An unrecognised name gives 0, but a name with the item prefix and a number that cannot be
    // read throws. The icon lookup lets the same exception through, so callers of either must be
    // ready for it.
    EXPECT_THROW(Config::GetItemId("item:1"), std::invalid_argument);
    EXPECT_THROW(Config::GetItemIcon(std::string_view("item:1x")), std::invalid_argument);

    // Flag columns follow two rules, the FlagNotZero and FlagOne conversions listed in
    // EveryFieldByName, so the same cell text can mean set in one column and unset in another.
    EXPECT_TRUE(Config::GetItemTable(23)->visibleInBag);   // "2" is not 0
    EXPECT_FALSE(Config::GetItemTable(23)->award_display);  // only "1" is set
    EXPECT_FALSE(Config::GetItemTable(24)->visibleInBag);
    EXPECT_EQ(Config::GetItemTable(23)->preview_posY, -2.0f);
    EXPECT_EQ(Config::GetItemBoxTable(30)->ItemList, (std::vector<int32_t>{101, 102}));
    // This list may be empty, unlike dropItemId, where LoadFailures shows an empty cell stopping
    // the load.
    EXPECT_TRUE(Config::GetItemBoxTable(31)->ItemCounts.empty());
    {
        // The inner scope limits the capture to these lookups, because the log lines are compared
        // as whole lists below.
        Debug::Capture capture;
        EXPECT_EQ(Config::GetItemTable(999), nullptr);
        EXPECT_EQ(Config::GetItemBoxTable(999), nullptr);
        EXPECT_EQ(Config::GetItemFragmentTable(999), nullptr);
        EXPECT_EQ(Config::ItemID2FragmentID(999), 0);
        // The id 998 differs from the 999 used above so that a message from this variant would
        // stand out. The error list below holds 999 alone, which shows that this call logs
        // nothing.
        EXPECT_EQ(Config::ItemID2FragmentIDNoError(998), 0);
        // Comparing full lists fixes the order of the messages and also fails on an extra one,
        // which a search for a substring would let pass.
        EXPECT_EQ(capture.Lines(LogType::Warning),
                  (std::vector<std::string>{"Not found item id : 999", "Not found item box id : 999",
                                            "Not found item fragment id : 999"}));
        EXPECT_EQ(capture.Lines(LogType::Error), (std::vector<std::string>{"Not found item fragment : 999"}));
    }
}

TEST_F(ConfigTest, FragmentShopAndLotteryLookups) {
    InitQuietly();
    EXPECT_EQ(Config::ItemID2FragmentID(23), 40);  // the first of two fragments of 23
    EXPECT_EQ(Config::ItemID2FragmentIDNoError(24), 42);
    // Fragments 40 and 41 both lead to item 23, but item 23 leads back to 40 only. Going from 41
    // to its item and back therefore does not return 41.
    EXPECT_EQ(Config::FragmentID2ItemID(41), 23);
    EXPECT_EQ(Config::FragmentID2ItemID(1), 0);
    // The name is resolved in steps: item:10040 is fragment 40, which belongs to item 23, whose
    // name is item:10023.
    EXPECT_EQ(Config::GetFragmentItemName("item:10040"), "item:10023");
    // A readable number that is no fragment gives no value, as does a name without the prefix.
    // Only a number that cannot be read throws, as the "item:x" line shows.
    EXPECT_EQ(Config::GetFragmentItemName("item:5"), std::nullopt);
    EXPECT_EQ(Config::GetFragmentItemName("chip"), std::nullopt);
    EXPECT_THROW(Config::GetFragmentItemName("item:x"), std::invalid_argument);
    EXPECT_EQ(Config::FragmentId2ArtifaceId(40), 23);
    // An id that is not a fragment is handed back as it is, so a caller can pass ids of either
    // kind. The result alone does not prove that 99 exists.
    EXPECT_EQ(Config::FragmentId2ArtifaceId(99), 99);

    EXPECT_EQ(Config::GetInnerId(60), 1);
    EXPECT_EQ(Config::GetInnerId(50), 1);
    EXPECT_EQ(Config::GetInnerId(200), 0);
    EXPECT_EQ(Config::GetStoreConfig(3)->number, 6000000000LL);
    EXPECT_EQ(Config::GetProduct("com.fish.vip")->prodType, 2);
    EXPECT_EQ(Config::GetProduct("none"), nullptr);
    EXPECT_EQ(Config::ProductConf().prodType, 1);

    EXPECT_EQ(Config::GetLotteryThreshold(1), 5000000000LL);
    // The prize is picked by its name within the row. An unknown prize name and an unknown lottery
    // both give 0, so the two cannot be told apart from the answer.
    EXPECT_EQ(Config::GetLotterPrize(1, "prize3"), 103);
    EXPECT_EQ(Config::GetLotterPrize(1, "prize7"), 0);
    EXPECT_EQ(Config::GetLotterPrize(2, "prize1"), 0);
    EXPECT_EQ(Config::GetLotteryPrizeNum(1, "prize6"), 4000000006LL);
    EXPECT_EQ(Config::GetLotteryPrizeIcon(1, "prize2"), "icon_p2");
    EXPECT_EQ(Config::GetLotteryPrizeIcon(1, ""), "");
    // The union lottery has records of its own: id 1 is used for both kinds, and its threshold is
    // 500 here against 5000000000 above.
    EXPECT_EQ(Config::GetLotteryUnionThreshold(1), 500);
    EXPECT_EQ(Config::GetLotteryUnionPrize(1, "prize1"), 201);
    EXPECT_EQ(Config::GetLotteryUnionPrizeNum(1, "prize4"), 40);
    EXPECT_EQ(Config::GetLotteryUnionPrizeIcon(1, "prize5"), "icon_u5");
    EXPECT_EQ(Config::GetTurnTable(1)->item_id, "user:chip");
    EXPECT_EQ(Config::GetMoneyTree(1)->work_integral, 10);
    EXPECT_EQ(Config::GetCardSys(1)->card_name, "Card one");
    EXPECT_EQ(Config::GetCardSysInfo(1)->groups_num, 5);
}

TEST_F(ConfigTest, QuestAndEventLookups) {
    InitQuietly();
    EXPECT_EQ(Config::GetDailyQuest(1)->active_value, 0);  // the column is not read
    EXPECT_EQ(Config::GetDailyQuest(1)->quest_activevalue, 20);
    // The reward record does load a field of this name, so active_value being unread holds for the
    // daily quest record only.
    EXPECT_EQ(Config::GetDailyQuestReward(1)->active_value, 40);
    EXPECT_EQ(Config::GetDailyQuestLucky(1)->number, 3000000000LL);
    EXPECT_EQ(Config::GetDuanWuTask(1)->reward_number, 6000000000LL);
    EXPECT_EQ(Config::GetMerryChristmasTask(1)->task_goal, 3);
    EXPECT_EQ(Config::GetMatchTask(1)->reward, 1000);
    EXPECT_EQ(Config::GetNewbieTask(1)->target, "catch_fish");
    EXPECT_EQ(Config::GetNewShare(1)->gift_id, 7);
    // The amount stays text, and a missing row gives an empty string where a number would give 0.
    EXPECT_EQ(Config::GetAccumulativeAmount(1), "1500");
    EXPECT_EQ(Config::GetAccumulativeAmount(9), "");
    EXPECT_EQ(Config::GetRebateTaskTips1(1), "tip one");
    // An existing task with an empty tip gives an empty string, while a missing task gives no
    // value on the next line. Callers can rely on that difference.
    EXPECT_EQ(Config::GetRebateTaskTips2(1), "");
    EXPECT_EQ(Config::GetRebateTaskTips3(9), std::nullopt);
    EXPECT_EQ(Config::GetMerryChristmas(1)->icon_scale, 1.25f);
    EXPECT_EQ(Config::GetMerryChristmasRanking(1)->reward_number_1, 5000000000LL);
    EXPECT_EQ(Config::GetMerryChristmasTtips(1)->description, "Break the eggs");
    EXPECT_EQ(Config::GetEggInnerId(500), 11);
    EXPECT_EQ(Config::GetEggInnerId(1), 0);
    EXPECT_EQ(Config::GetConfigEggId(3), 600);
    EXPECT_EQ(Config::GetConfigEggId(9), 0);
    EXPECT_EQ(Config::GetBigMonsterReward(1)->reward_number_2, 10);
    // One text id is looked up in more than one achievement table and the first match wins.
    // Changing the order of the search would change the title of an id that two tables share.
    EXPECT_EQ(Config::GetAchievement("1001")->title, "First catch");  // career before activity
    EXPECT_EQ(Config::GetAchievement("2001")->title, "Gold hunter");
    EXPECT_EQ(Config::GetAchievement("3001")->title, "Festival");
    EXPECT_EQ(Config::GetAchievement("9"), nullptr);
}

TEST_F(ConfigTest, SceneAndPlayerLookups) {
    InitQuietly();
    // Scenes are keyed by their text name, and the space in it is part of the key.
    EXPECT_EQ(Config::GetScene("farm 2")->Min_Gold, 1000);
    EXPECT_EQ(Config::GetScene("farm 2")->FishFarm_Name, "farm 2");
    EXPECT_EQ(Config::GetScene("farm_3"), nullptr);
    EXPECT_EQ(Config::GetCompetition(1)->reward_1_number, 5000000000LL);
    EXPECT_EQ(Config::GetUulockWeapon(1), 11);
    EXPECT_EQ(Config::GetUulockWeapon(2), 22);
    EXPECT_EQ(Config::GetUulockWeapon(3), 0);
    EXPECT_EQ(Config::GetMinGold(1), 1000);
    EXPECT_EQ(Config::GetMinGold(2), 200);
    EXPECT_EQ(Config::GetMiniGame2(3)->min_gold, 300);
    EXPECT_EQ(Config::GetConfigMonopoly(1)->level_item_title_image, "item_title_1");
    const auto* guide = Config::GetConfigGuideInfo(1);
    EXPECT_EQ(guide->isShowBG, 1);
    EXPECT_EQ(guide->dialogDir, 2);
    EXPECT_EQ(guide->startEvent, "guide_start");
    EXPECT_EQ(guide->clickEvent, "guide_click");
    EXPECT_EQ(guide->delayTime, 0.0f);  // not read
    EXPECT_EQ(guide->maskType, 0);
    EXPECT_EQ(Config::GetUserLvel(2)->total_exp, 300);
    EXPECT_EQ(Config::GetUserName(1)->random3, "Fish");
    EXPECT_EQ(Config::GetExperssionById(2)->expression_text, "Wow");
    EXPECT_EQ(Config::GetExperssion().size(), 2u);
}

TEST_F(ConfigTest, PublicSettings) {
    InitQuietly();
    EXPECT_TRUE(Config::IsUseFishMedal());
    EXPECT_EQ(Config::WeekMemberReward(), (std::vector<std::pair<int32_t, int32_t>>{{1, 500}, {2, 800}}));
    EXPECT_EQ(Config::RealNameAuthReward(), (std::vector<std::pair<int32_t, int32_t>>{{3, 30}}));
    EXPECT_EQ(Config::RealNameAuthUrl(), "https://example.invalid/realname");
    EXPECT_EQ(Config::CloudId(), 3);
    // This address is optional, so its absence is an ordinary answer. Other settings throw when
    // they are missing, as the next test shows for cloudId's neighbours.
    EXPECT_EQ(Config::BIReportUrl(), std::nullopt);
    EXPECT_EQ(Config::vipRecharge(5), 500);
    // The level is looked up exactly. Level 4 has no entry and throws, with no fallback to a
    // neighbouring level.
    EXPECT_THROW(Config::vipRecharge(4), std::out_of_range);
    EXPECT_EQ(Config::MultiplyBase(), 10);  // "10": the JSON reader takes integer text
    EXPECT_EQ(Config::ChangeRedNum(), 5000000000LL);
    EXPECT_EQ(Config::ChangeBlackNum(), 6000000000LL);
    EXPECT_EQ(Config::BigwinBroadcastVoiceNums(), (std::vector<int64_t>{100, 5000000000LL, 20}));
    // The settings must keep the order of the JSON text. A map sorted by name would put
    // bigwinBroadcastVoiceNum before isUseFishMedal and fail both checks below.
    std::vector<std::string> order;
    for (const auto& [name, value] : Config::inst().publicConfigers) order.push_back(name);
    EXPECT_EQ(order.front(), "isUseFishMedal");
    EXPECT_EQ(order.back(), "bigwinBroadcastVoiceNum");
}

// Settings are converted when a getter asks for them, not during Init. Init therefore accepts
// these malformed values, and the error reaches whoever reads the setting.
TEST_F(ConfigTest, PublicSettingsMissingAndMalformed) {
    Override("cj_public", R"({"weekMemberReward": {"2": 800, "1": 500}, "realNameAuthReward": [1],
                              "bigwinBroadcastVoiceNum": {"a": 1}, "cloudId": "x"})");
    InitQuietly();
    // The pairs follow the text, where "2" comes before "1", and are not sorted by number.
    EXPECT_EQ(Config::WeekMemberReward(), (std::vector<std::pair<int32_t, int32_t>>{{2, 800}, {1, 500}}));
    EXPECT_THROW(Config::RealNameAuthReward(), std::invalid_argument);
    EXPECT_THROW(Config::BigwinBroadcastVoiceNums(), std::invalid_argument);
    // A value of the wrong type surfaces as the JSON library's own exception. A handler for
    // std::invalid_argument, which the two lines above expect, would not catch it.
    EXPECT_THROW(Config::CloudId(), nlohmann::json::type_error);
    EXPECT_THROW(Config::IsUseFishMedal(), std::out_of_range);
    EXPECT_THROW(Config::MultiplyBase(), std::out_of_range);

    // "1" and "01" are different keys to JSON but the same number 1, so the reward for that key
    // would be ambiguous and the getter refuses it.
    Override("cj_public", R"({"weekMemberReward": {"1": 5, "01": 6}})");
    InitQuietly();
    EXPECT_THROW(Config::WeekMemberReward(), std::invalid_argument);
    Override("cj_public", "{}");
    InitQuietly();
    // A missing reward or number list reads as empty, while the missing single values above throw.
    EXPECT_TRUE(Config::WeekMemberReward().empty());
    EXPECT_TRUE(Config::BigwinBroadcastVoiceNums().empty());
}

// Each case breaks one table; Init fails naming the table and the line, and logs it.
TEST_F(ConfigTest, LoadFailures) {
    // The table and text go to Override, where no text stands for a table that cannot be loaded. A
    // line of 0 marks a failure that belongs to no single line, and reason is a piece of the
    // message to search for.
    struct Case {
        const char* name;
        const char* table;
        std::optional<std::string> text;
        uint32_t line;
        const char* reason;
    };
    // All ten fish columns are present, so a broken row below differs from a good one in a single
    // cell.
    const std::string fishHeader =
        "id\tfish_name\tfish_type\tscore\tvalue\tcoin_effect\tdeath_effect\tfloat_score\tpriority\teffect_priority\n";
    const Case cases[] = {
        {"a missing table", "ct_skill", std::nullopt, 0, "could not be loaded"},
        {"keys 5 and 05", "ct_fish", fishHeader + "5\ta\t0\t0\t1\t0\t0\t0\t1\t1\n05\tb\t0\t0\t1\t0\t0\t0\t1\t1\n", 3,
         "repeats an earlier key"},
        {"an empty strict list", "ct_fish", fishHeader + "1\ta\t0\t0\t1\t\t0\t0\t1\t1\n", 2, "moneyEffect"},
        {"an int holding 1.0", "ct_fish", fishHeader + "1\ta\t1.0\t0\t1\t0\t0\t0\t1\t1\n", 2, "fishType"},
        {"an empty int", "ct_fish", fishHeader + "1\ta\t\t0\t1\t0\t0\t0\t1\t1\n", 2, "fishType"},
        {"a key that is not an int", "ct_skill", "id\tduration\tcool_down\tcost\tused_weapon\nx\t1\t1\t1\t1\n", 2, "key"},
        {"a missing column", "ct_skill", "id\tduration\tcool_down\tcost\n1\t1\t1\t1\n", 2, "no column \"used_weapon\""},
        {"an empty drop list", "ct_boss_base_effect",
         "id\troundTime\textendRoundTime\texplodeTime\textendExplodeTime\texplodeFishDieDelayTime\t"
         "extendExplodeFishDieDelayTime\teffectPrefab\texplodePrefab\tcarrierPrefab\tcarrierBallPrefab\t"
         "extendEffectPrefab\tscreenEdgeEffect\tdropItemId\n2\t1\t1\t1\t1\t1\t1\ta\tb\tc\td\te\tf\t\n",
         2, "dropItemId"},
        {"a language header with one column", "ct_language_key", "key\nstring_jinbi\n", 1, "no text column"},
        {"settings that are not an object", "cj_public", "[1, 2]", 0, "not a JSON object"},
        {"settings that are not JSON", "cj_public", "{", 0, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides last from one case to the next. Without this the table broken by an earlier
        // case would still be broken and could fail first.
        overrides_.clear();
        Override(c.table, c.text);
        Debug::Capture capture;
        try {
            Config::Init();
            // ADD_FAILURE records the failure and goes on, where FAIL would return from the test
            // and leave the remaining cases unchecked.
            ADD_FAILURE() << "Init did not fail";
        } catch (const ConfigLoadError& e) {
            EXPECT_EQ(e.table(), c.table);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // The exception is the only report of the failure, so whoever catches it decides
            // whether to log it.
            EXPECT_FALSE(capture.Contains(LogType::Error, e.what())) << "reported twice: logged and thrown";
        }
    }
}

TEST_F(ConfigTest, AFailedStepLeavesEveryLaterTableEmpty) {
    // ct_weapon is step 9: its first row loads, the second fails; fish (step 3) stay.
    Override("ct_weapon",
             "id\tweapon_cost\tmultiple\tcool_down\tbullet_speed\tweapon_name\taddition\n"
             "1\t1\t1\t0.2\t600\tw\t0\n2\tx\t1\t0.2\t600\tw\t0\n");
    {
        Debug::Capture capture;
        EXPECT_THROW(Config::Init(), ConfigLoadError);
        EXPECT_FALSE(capture.Contains(LogType::Error, "ct_weapon, line 3")) << "reported twice: logged and thrown";
    }
    // The instance survives a failed Init, so HasInstance does not tell whether loading succeeded.
    ASSERT_TRUE(Config::HasInstance());
    EXPECT_NE(Config::GetFish(1), nullptr);
    EXPECT_NE(Config::GetWeapon(1), nullptr);
    // A failing table is not rolled back: the row before the bad one can be found, the bad one
    // cannot.
    EXPECT_EQ(Config::GetWeapon(2), nullptr);
    // The tables of the later steps were not reached, so their lookups answer as for an unknown
    // key.
    EXPECT_EQ(Config::GetSkill(5101), nullptr);
    EXPECT_EQ(Config::GetCfgCannon(12), nullptr);
    EXPECT_TRUE(Config::inst().fragmentMap.empty());
}

TEST_F(ConfigTest, APriceBeyond32BitsFailsTheFirstItemView) {
    // The raw table is read before the Override, so its header and first row come from the sample.
    // Copying them keeps this test valid when ct_item_new gains a column.
    auto raw = Config::LoadRawTable("ct_item_new");
    std::string text;
    // The tab goes in front of every field but the first, so the header gets no empty column at
    // either end.
    for (size_t i = 0; i < raw.fields().size(); ++i) text += (i ? "\t" : "") + raw.fields()[i];
    text += "\n";
    // A single data row is enough. It is also the row that fails, which is why items ends up empty
    // and not partly filled.
    const auto row = raw.at(0);
    for (size_t i = 0; i < raw.fields().size(); ++i)
        text += (i ? "\t" : "") + std::string(raw.fields()[i] == "price" ? "3000000000" : row.Cell(i));
    // 3000000000 lies above 2147483647, so the price must be refused and not wrapped to a negative
    // number.
    Override("ct_item_new", text + "\n");
    Debug::Capture capture;
    try {
        Config::Init();
        FAIL() << "Init did not fail";
    } catch (const ConfigLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("price"), std::string::npos);
    }
    EXPECT_TRUE(Config::inst().items.empty());
    EXPECT_TRUE(Config::inst().itemsTables.empty());  // the second view is a later step
}

TEST_F(ConfigTest, LookupsWithoutAnInstanceAnswerAbsent) {
    // The same expectations run twice, before the first Init and after Clear, which shows that
    // clearing leads back to the state of a program that has not loaded yet.
    auto check = [] {
        EXPECT_FALSE(Config::HasInstance());
        EXPECT_EQ(Config::GetFish(1), nullptr);
        EXPECT_EQ(Config::GetWeaponCost(2), 0);
        // Without tables a text key is returned as itself, so callers still have something to
        // show.
        EXPECT_EQ(Config::Str("string_jinbi"), "string_jinbi");
        EXPECT_EQ(Config::GetItem(23), nullptr);
        // The currencies are built in code, so they are available even when no table is loaded.
        EXPECT_EQ(Config::GetItem(101)->icon, "icon_gold");
        EXPECT_EQ(Config::GetCannonResStr(12), "1");
        EXPECT_EQ(Config::GetAchievement("1001"), nullptr);
        EXPECT_TRUE(Config::GetCannons().empty());
        // A required setting throws for want of an instance just as it does for a missing entry,
        // while the reward list is simply empty.
        EXPECT_THROW(Config::CloudId(), std::out_of_range);
        EXPECT_TRUE(Config::WeekMemberReward().empty());
        // Refreshing without an instance must neither fail nor create one, and the cannon list
        // stays empty.
        Config::RefreshCannon({12});
        EXPECT_TRUE(Config::GetCannons().empty());
    };
    check();  // before the first Init
    InitQuietly();
    EXPECT_NE(Config::GetFish(1), nullptr);
    Config::Clear();
    check();
    InitQuietly();  // a new Init starts from an empty instance
    EXPECT_TRUE(Config::GetCannons().empty());
}

TEST_F(ConfigTest, ResetRunsTheBattleLoadersAfterTheTables) {
    std::vector<std::string> calls;
    // The recorded name gets "+tables" only if fish 1 can be found at the moment the loader runs.
    // That proves the tables were ready before it, not merely by the end of Reset.
    auto loader = [&](const char* name) {
        return [&calls, name] { calls.push_back(std::string(name) + (Config::GetFish(1) ? "+tables" : "")); };
    };
    Config::InstallBattleLoaders({loader("FishType"), loader("Path"), loader("Track")});
    {
        Debug::Capture capture;
        Config::Reset();
        Config::Init();  // Init alone does not run them
    }
    // There are three entries and not six, so the later Init did not run the loaders, and they ran
    // in the order in which they were installed.
    EXPECT_EQ(calls, (std::vector<std::string>{"FishType+tables", "Path+tables", "Track+tables"}));
}

TEST_F(ConfigTest, RawTablesForDownloadedLogic) {
    std::vector<std::string> fields;
    // There is no Init in this test: raw tables are read without an instance. The second argument
    // receives the column names of the header.
    auto raw = Config::LoadRawTable("ct_language_key", fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"key", "zh", "en"}));
    EXPECT_EQ(raw.Find("string_jinbi")->Get("en"), "Gold");
    Debug::Capture capture;
    // Unlike Init, this call both logs and throws, and the log line carries the full resource
    // path.
    EXPECT_THROW(Config::LoadRawTable("ct_none"), ConfigLoadError);
    EXPECT_TRUE(capture.Contains(LogType::Error, "加载配置资源失败 : Assets/GameRes/Config/ct/ct_none"));
    EXPECT_EQ(Config::LoadJsonFile("cj_public")["cloudId"], 3);
}

TEST_F(ConfigTest, FolderSourceStaysInsideItsFolder) {
    auto source = fishing::ConfigText::Folder(fishing::testing::SampleContentDir());
    Debug::Capture capture;
    EXPECT_TRUE(source("Assets/GameRes/Config/ct/ct_fish"));
    // A path that climbs out with ".." and an absolute path are both refused. The error count of 2
    // below also shows that the good path above logs nothing.
    EXPECT_FALSE(source("../fishing/Assets/GameRes/Config/ct/ct_fish"));
    EXPECT_FALSE(source("/etc/passwd"));
    EXPECT_EQ(capture.Count(LogType::Error), 2u);
}

// ---- access by name ----

TEST_F(ConfigTest, RecordsByName) {
    InitQuietly();
    const auto* weapons = Config::FindMap("weapons");
    ASSERT_NE(weapons, nullptr);
    EXPECT_FALSE(weapons->textKey);
    // The lookup returns an untyped pointer to the very record that GetWeapon gives. The schema of
    // the same map is what makes its fields readable, so the two must not be mixed between maps.
    const void* weapon = weapons->find(Config::inst(), engine::Value(2));
    ASSERT_EQ(weapon, Config::GetWeapon(2));
    EXPECT_EQ(weapons->schema->name, "Config.Weapon");
    EXPECT_EQ(weapons->schema->Get(weapon, "weaponCost"), engine::Value(int64_t{5000000000LL}));
    EXPECT_EQ(weapons->schema->Get(weapon, "cooldown"), engine::Value(0.25f));
    EXPECT_EQ(weapons->schema->Get(weapon, "weaponName"), engine::Value("Laser cannon"));
    EXPECT_TRUE(weapons->schema->Get(weapon, "nothing").isNil());
    EXPECT_EQ(weapons->find(Config::inst(), engine::Value("2")), nullptr);
    EXPECT_EQ(weapons->find(Config::inst(), engine::Value(int64_t{1} << 40)), nullptr);

    const auto* scenes = Config::FindMap("scene");
    EXPECT_TRUE(scenes->textKey);
    EXPECT_NE(scenes->find(Config::inst(), engine::Value("farm_1")), nullptr);

    // Downloaded logic writes the owned cannons' level and unlock state.
    Config::RefreshCannon({12});
    // The cannons map is empty until RefreshCannon has run. The descriptor gives a const pointer,
    // so the cast is needed before Set can write to the record.
    auto* cannon = static_cast<Config::Cannon*>(const_cast<void*>(Config::FindMap("cannons")->find(Config::inst(), engine::Value(12))));
    const auto& schema = Config::Cannon::Schema();
    EXPECT_TRUE(schema.Set(cannon, "curLevel", engine::Value(2)));
    EXPECT_TRUE(schema.Set(cannon, "unlocked", engine::Value(true)));
    // Set answers false for text in a number field, for a number beyond 32 bits and for a single
    // value in a list field. The curLevel of 2 read below shows that a refused write leaves the
    // old value.
    EXPECT_FALSE(schema.Set(cannon, "curLevel", engine::Value("2")));
    EXPECT_FALSE(schema.Set(cannon, "curLevel", engine::Value(int64_t{1} << 40)));
    EXPECT_FALSE(schema.Set(cannon, "style", engine::Value(1)));
    EXPECT_EQ(Config::GetCfgCannon(12)->curLevel, 2);
    EXPECT_TRUE(Config::GetCfgCannon(12)->unlocked);
    EXPECT_EQ(schema.Get(cannon, "style").AsJson(), nlohmann::json({0, 1, 2}));
    // Nested lists keep their shape: [0][1] is the second entry of the first group, an object with
    // an itemId and a count.
    EXPECT_EQ(schema.Get(cannon, "material").AsJson()[0][1], (nlohmann::json{{"itemId", 3002}, {"count", 5}}));
    EXPECT_TRUE(Config::CannonSpeciality::Schema().Get(Config::GetCannonSpeciality(2), "levels").isNil());
}

// Every field of every loaded table reads by name, and the plain ones write back what they read.
TEST_F(ConfigTest, EveryFieldByName) {
    InitQuietly();
    // Counts the reads so that the test cannot pass by looping over empty maps. The check at the
    // end needs more than 500.
    size_t read = 0;
    // The record types differ from map to map, so the lambda is generic and takes the schema from
    // the type that the map's pointer leads to.
    auto check = [&](const auto& typedMap) {
        for (const auto& [key, record] : typedMap) {
            using R = std::remove_cvref_t<decltype(*record)>;
            const auto& schema = R::Schema();
            for (const auto& f : schema.fields) {
                const engine::Value v = schema.Get(record.get(), f.name);
                ++read;
                // Only conversions that yield a single value are written back. The other fields,
                // such as lists, are read twice and must give equal values.
                const bool plain = f.conv == fishing::Conv::Int || f.conv == fishing::Conv::Long ||
                                   f.conv == fishing::Conv::Float || f.conv == fishing::Conv::Text ||
                                   f.conv == fishing::Conv::TextNewlines || f.conv == fishing::Conv::FlagNotZero ||
                                   f.conv == fishing::Conv::FlagOne;
                if (plain) {
                    // Writing back the value just read must be accepted and leave the field equal,
                    // so a Get and Set that disagree about a type or range fail here.
                    EXPECT_TRUE(schema.Set(record.get(), f.name, v)) << schema.name << "." << f.name;
                }
                EXPECT_EQ(schema.Get(record.get(), f.name), v) << schema.name << "." << f.name;
            }
        }
    };
    // The reference is const, but that covers the maps and not the records their pointers lead to,
    // so Set can still write.
    const Config& c = Config::inst();
    check(c.fishes); check(c.fishFrames); check(c.weapons); check(c.weaponUnlocks); check(c.weaponForges);
    check(c.forges); check(c.skills); check(c.configBossEffectDic); check(c.items); check(c.itemsTables);
    check(c.itemBoxTables); check(c.itemFragmentTables); check(c.storeConfigs); check(c.products);
    check(c.lotterys); check(c.lotteryUnions); check(c.turnTable); check(c.moneyTree); check(c.configCardSys);
    check(c.configCardSysInfo); check(c.matchTask); check(c.DailyQuests); check(c.DailyQuestLuckys);
    check(c.DailyQuestRewards); check(c.DuanWuTasks); check(c.DictMerryChristmasTask); check(c.newbieTaskConfig);
    check(c.NewShares); check(c.rebateTasks); check(c.DictMerryChristmas); check(c.DictMerryChristmasRanking);
    check(c.DictMerryChristmasTips); check(c.configEggTips); check(c.bigMonsterRewards); check(c.achievementCareer);
    check(c.scene); check(c.competition); check(c.miniGames1); check(c.miniGames2); check(c.configMonopolyDic);
    check(c.guideInfoDic); check(c.userLvels); check(c.userNames); check(c.experssion); check(c.cfgCannons);
    check(c.cannonEffects); check(c.cannonSpeciality); check(c.cannonMethods); check(c.configSeriesDic);
    check(c.paotais); check(c.configWingsDic);
    EXPECT_GT(read, 500u);
}

TEST(ConfigSchema, EveryRecordTypeIsDescribedOnce) {
    // insert reports false for a name already in the set, so a record type registered twice fails
    // with its name in the message.
    std::set<std::string_view> names;
    size_t fields = 0;
    for (const auto* schema : fishing::AllRecordSchemas()) {
        EXPECT_TRUE(names.insert(schema->name).second) << schema->name;
        // Compares addresses: the lookup by name must return the registered schema itself and not
        // a copy.
        EXPECT_EQ(fishing::FindRecordSchema(schema->name), schema);
        // Field names must be unique within one schema, because Get and Set find a field by name.
        // The set is new for each schema, so different records may share names.
        std::set<std::string_view> fieldNames;
        for (const auto& f : schema->fields) EXPECT_TRUE(fieldNames.insert(f.name).second) << schema->name << "." << f.name;
        fields += schema->fields.size();
    }
    EXPECT_GT(fields, 400u);
    EXPECT_EQ(fishing::FindRecordSchema("Config.Nothing"), nullptr);
    // Every map with records names its record type's schema.
    for (const auto& map : Config::Maps()) {
        // These five maps hold plain values and not records, so they have no fields to describe
        // and their schema is null.
        if (map.name == "strs" || map.name == "publicConfigers" || map.name == "fragmentMap" ||
            map.name == "itemIDMapFragmentIDCache" || map.name == "_itemID2CannonIDCaches")
            EXPECT_EQ(map.schema, nullptr) << map.name;
        else
            EXPECT_NE(map.schema, nullptr) << map.name;
    }
    // The totals are pinned, so adding or removing a table or a loading step has to be matched
    // here on purpose.
    EXPECT_EQ(Config::Maps().size(), 60u);
    EXPECT_EQ(Config::Steps().size(), 54u);
}

}  // namespace
