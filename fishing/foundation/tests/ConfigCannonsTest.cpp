/*
 * Covers the cannon part of Config: parsing compound cells, refusing malformed tables, tracking
 * owned cannons and building resource names and speciality texts. Config::Init fills the tables
 * from the sample content, RefreshCannon then marks which cannons are owned, and several queries
 * answer only for those. Owned records are the table's own objects, so a change of curLevel or
 * style is seen through both lookups. Tests of bad data override one table and call Init again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "fishing/foundation/config/CellConvert.h"

namespace {

using fishing::Config;
using fishing::ConfigLoadError;
using Item = Config::Cannon::Item;
using Level = Config::CannonSpecialityLevel;
using Groups = std::vector<std::vector<int32_t>>;

class ConfigCannonsTest : public fishing::testing::ConfigFixture {
protected:
    void SetUp() override {
        // The base fixture installs the text source that Init reads from, so it has to come first.
        ConfigFixture::SetUp();
        InitQuietly();
    }

    // The sample cannon table with one row replaced by the given cells (by column name).
    std::string CannonTable(const std::map<std::string, std::string>& cells, int32_t id = 15) {
        // The rows already there are written back as they stand and one more is appended. Its
        // first column is id, the columns named in cells come from there, and the rest are copied
        // from raw.at(1), so a case differs in just the cell it is about. LoadRawTable reads
        // through the installed source and thus sees overrides in force at the time.
        auto raw = Config::LoadRawTable("ct_cannon");
        std::string text;
        for (size_t i = 0; i < raw.fields().size(); ++i) text += (i ? "\t" : "") + raw.fields()[i];
        text += "\n";
        for (const auto row : raw) {
            for (size_t i = 0; i < raw.fields().size(); ++i) text += (i ? "\t" : "") + std::string(row.Cell(i));
            text += "\n";
        }
        const auto base = raw.at(1);
        for (size_t i = 0; i < raw.fields().size(); ++i) {
            auto it = cells.find(raw.fields()[i]);
            // The first column takes id even if cells names it, which keeps the new row's key
            // apart from 12, 13 and 14.
            std::string cell = i == 0 ? std::to_string(id) : it != cells.end() ? it->second : std::string(base.Cell(i));
            text += (i ? "\t" : "") + cell;
        }
        return text + "\n";
    }
};

TEST_F(ConfigCannonsTest, CompoundCells) {
    const Config::Cannon* c = Config::GetCfgCannon(12);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->maxLevel, 3);
    EXPECT_EQ(c->isLaserFury, 1);
    EXPECT_EQ(c->width, 1.5f);
    EXPECT_EQ(c->style, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(c->effect, (Groups{{1, 2}, {3}}));
    EXPECT_EQ(c->material, (std::vector<std::vector<Item>>{{{3001, 2}, {3002, 5}}, {{3003, 1}}}));
    EXPECT_EQ(c->fireAudio, (std::vector<std::string>{"fire_a", "fury_a"}));
    EXPECT_EQ(c->furyAudio, c->fireAudio);
    EXPECT_FALSE(c->unlocked);
    EXPECT_EQ(c->curLevel, 0);

    const Config::Cannon* plain = Config::GetCfgCannon(13);
    EXPECT_EQ(plain->effect, (Groups{{0}}));  // empty cell
    EXPECT_EQ(plain->fire, (std::vector<int32_t>{0}));
    EXPECT_TRUE(plain->material.empty());  // "3004;x:y:z": no part with two sides
    EXPECT_EQ(plain->fireAudio, (std::vector<std::string>{""}));
    EXPECT_EQ(Config::GetCfgCannon(14)->effect, (Groups{{0}}));  // "x"
    EXPECT_EQ(Config::GetCfgCannon(14)->style, (std::vector<int32_t>{0, 7}));

    EXPECT_EQ(Config::GetConfigWing(1)->effects, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(Config::GetConfigWing(1)->speciality, (Groups{{1}, {2, 3}}));
    EXPECT_EQ(Config::GetConfigWings().size(), 1u);

    const auto* crit = Config::GetCannonSpeciality(1);
    EXPECT_EQ(crit->desc, "Critical\nhit");
    ASSERT_TRUE(crit->levels);
    // Each step pairs the star level that unlocks it with its amount: {3, 20} gives 20% from level
    // 3 on.
    EXPECT_EQ(*crit->levels, (std::vector<Level>{{1, 10}, {3, 20}, {5, 50}}));
    EXPECT_FALSE(Config::GetCannonSpeciality(2)->levels);  // "0": no steps

    Config::CannonSpeciality s;
    Config::LoadLevels(s, "2:5");
    EXPECT_EQ(*s.levels, (std::vector<Level>{{2, 5}}));
    // An empty cell is an error, unlike "0", which is the way to say that there are no steps.
    EXPECT_THROW(Config::LoadLevels(s, ""), fishing::CellError);
}

// Init has to throw with the table and line at fault instead of loading part of the data. A
// material part with two sides must hold ints, while CompoundCells shows that parts with another
// number of sides are left out.
TEST_F(ConfigCannonsTest, MalformedCannonCellsFailTheLoad) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> cells;
        const char* table;
        std::string text;
    };
    const std::string specialityHeader = "id\tname\ticon\tdesc\tunlock\n";
    const Case cases[] = {
        {"a repeated positive item_id", {}, "ct_cannon", CannonTable({{"item_id", "3012"}})},
        {"a material side that is not an int", {}, "ct_cannon", CannonTable({{"material", "3001:x"}})},
        {"an empty unlock cell", {}, "ct_cannon_speciality", specialityHeader + "1\ta\tb\tc\t\n"},
        {"an unlock cell without a colon", {}, "ct_cannon_speciality", specialityHeader + "1\ta\tb\tc\t5\n"},
        {"an unlock level that is not an int", {}, "ct_cannon_speciality", specialityHeader + "1\ta\tb\tc\tx:5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's table, so that only the one under test can make Init fail.
        overrides_.clear();
        Override(c.table, c.text);
        engine::Debug::Capture capture;
        try {
            Config::Init();
            ADD_FAILURE() << "Init did not fail";
        } catch (const ConfigLoadError& e) {
            EXPECT_EQ(e.table(), c.table);
            EXPECT_GT(e.line(), 1u);
        }
    }
    // Item id 0 is not an item: two cannons may share it.
    overrides_.clear();
    Override("ct_cannon", CannonTable({{"item_id", "0"}}));
    InitQuietly();
    EXPECT_NE(Config::GetCfgCannon(15), nullptr);
}

TEST_F(ConfigCannonsTest, OwnedCannons) {
    EXPECT_TRUE(Config::GetCannons().empty());
    // 99 is in no table row and is passed over without an error; the others keep the order given,
    // not the table's order.
    Config::RefreshCannon({14, 99, 12});
    auto owned = Config::GetCannons();
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0]->cannonId, 14);
    EXPECT_EQ(owned[1]->cannonId, 12);
    // The owned records are the table's own.
    EXPECT_EQ(Config::GetCannon(12), Config::GetCfgCannon(12));
    Config::GetCannon(12)->curLevel = 2;
    EXPECT_EQ(Config::GetCfgCannon(12)->curLevel, 2);
    // By item id when no cannon has that id.
    EXPECT_EQ(Config::GetCannon(3012), Config::GetCfgCannon(12));
    // Cannon 13 exists but is not owned: GetCannon searches the owned list, GetCfgCannon the whole
    // table.
    EXPECT_EQ(Config::GetCannon(13), nullptr);
    EXPECT_EQ(Config::GetCfgCannon(13)->cannonId, 13);
    EXPECT_EQ(Config::GetCfgCannon(3014)->cannonId, 14);
    EXPECT_EQ(Config::GetCfgCannon(777), nullptr);

    // A repeated id fails after the ids before it were added.
    EXPECT_THROW(Config::RefreshCannon({13, 12, 13, 14}), std::invalid_argument);
    // The two entries are 13 and 12; 14 stands after the repeat and is not reached.
    ASSERT_EQ(Config::GetCannons().size(), 2u);
    EXPECT_EQ(Config::GetCannons()[1]->cannonId, 12);

    EXPECT_EQ(Config::ItemID2CannonID(3012), 12);
    engine::Debug::Capture capture;
    // A failed lookup gives 0, the value that stands for no item, and logs the id asked for.
    EXPECT_EQ(Config::ItemID2CannonID(5), 0);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "ItemID2CannonID failed : 5"));
}

TEST_F(ConfigCannonsTest, ResourceNames) {
    EXPECT_EQ(Config::GetCannonResStr(12), "1");  // not owned
    Config::RefreshCannon({12, 13, 14});
    struct Case {
        int32_t id, curLevel;
        const char* name;
    };
    // The suffix is the style at curLevel - 1, held within the list. With styles {0, 1, 2}, level
    // 3 takes index 2 and gives 12_2, level 0 is treated like level 1, and level 9 stops at the
    // last entry. Cannon 14 has styles {0, 7}, so level 2 gives 14_7, which shows that the style
    // value is used and not its index.
    const Case cases[] = {
        {12, 0, "12_0"}, {12, 1, "12_0"}, {12, 2, "12_1"}, {12, 3, "12_2"},
        {12, 9, "12_2"},  // past the last style: the last one
        {13, 0, "13"},    // one level
        {14, 2, "14_7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config::GetCannon(c.id)->curLevel = c.curLevel;
        EXPECT_EQ(Config::GetCannonResStr(c.id), c.name);
    }
    // The loop left cannon 14 at level 2, so the plain id here is due to the short style list
    // alone.
    Config::GetCannon(14)->style = {3};
    EXPECT_EQ(Config::GetCannonResStr(14), "14");  // fewer than two styles
}

TEST_F(ConfigCannonsTest, SpecialityTexts) {
    // At level 3 the steps for 1 and 3 are both marked as unlocked, but only the highest of them
    // gets the bright colour; the one for 5 stays dim and unmarked.
    EXPECT_EQ(Config::GetCannonSpecialityDesc(1, 3),
              "<color=#849D9E>1第10% [1星可解锁] (已解锁)</color>\n"
              "<color=#fAE53B>2第20% [3星可解锁] (已解锁)</color>\n"
              "<color=#849D9E>3第50% [5星可解锁] </color>");
    EXPECT_EQ(Config::GetCannonSpecialityDesc(1, 0),
              "<color=#849D9E>1第10% [1星可解锁] </color>\n"
              "<color=#849D9E>2第20% [3星可解锁] </color>\n"
              "<color=#849D9E>3第50% [5星可解锁] </color>");
    // Without steps the description stands alone, with no colour tag; an unknown id gives an empty
    // text.
    EXPECT_EQ(Config::GetCannonSpecialityDesc(2, 5), "No steps");
    EXPECT_EQ(Config::GetCannonSpecialityDesc(99, 5), "");

    std::string text = "unchanged";
    // The result is the unlock level of the highest step reached, 3, not its position, 2. The text
    // joins the description and that one step inside a single colour tag.
    EXPECT_EQ(Config::GetCannonSpecialityUnlockedDesc(1, 3, text), 3);
    EXPECT_EQ(text, "<color=#fAE53B>Critical\nhit\n2第20% [3星可解锁] (已解锁)</color>");
    text = "unchanged";
    // When no step is reached the result is 0 and text is left untouched, so callers have to check
    // the result before using it.
    EXPECT_EQ(Config::GetCannonSpecialityUnlockedDesc(1, 0, text), 0);
    EXPECT_EQ(Config::GetCannonSpecialityUnlockedDesc(2, 9, text), 0);
    EXPECT_EQ(Config::GetCannonSpecialityUnlockedDesc(99, 9, text), 0);
    EXPECT_EQ(text, "unchanged");

    // Cannon 12's specialities are 1, 2 (no steps) and 3 (2:15): the highest unlocked step wins.
    EXPECT_EQ(Config::GetCannonUnlockedSpecialityDesc(12, 3), "");  // not owned
    Config::RefreshCannon({12});
    // At level 2, speciality 1 has reached its step for level 1 and speciality 3 its step for
    // level 2, so the latter wins. At level 3 speciality 1 reaches its step for 3 and takes over.
    EXPECT_EQ(Config::GetCannonUnlockedSpecialityDesc(12, 2), "<color=#fAE53B>Pierce\n1第15% [2星可解锁] (已解锁)</color>");
    // 27 characters cover the 15 of the colour tag and the 12 of the description.
    EXPECT_EQ(Config::GetCannonUnlockedSpecialityDesc(12, 3).substr(0, 27), "<color=#fAE53B>Critical\nhit");
    EXPECT_EQ(Config::GetCannonUnlockedSpecialityDesc(12, 0), "");
}

TEST_F(ConfigCannonsTest, OtherCannonTables) {
    EXPECT_EQ(Config::GetCannonEffect(1)->detail, "Stops fish");
    EXPECT_EQ(Config::GetCannonMethod(1)->action, 3);
    EXPECT_EQ(Config::GetSeries(1)->seriesIcon, "icon_ocean");
    EXPECT_EQ(Config::GetPaotai(12)->fury_bullet_node, "fubn");
    // Having a row in the cannon table is not enough: 13 has none in this table, so callers must
    // expect null.
    EXPECT_EQ(Config::GetPaotai(13), nullptr);
    EXPECT_EQ(Config::GetConfigWing(1)->ui_scale, 0.9f);
}

}  // namespace
