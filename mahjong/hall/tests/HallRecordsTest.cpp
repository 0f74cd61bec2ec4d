/*
 * Checks the mapping between JSON and record structs, and the hall types built on it. Small sample
 * records are read from literal text and written back, to pin defaults, number ranges, error texts
 * and key order. Later tests apply the same mapping to outgoing envelopes, to received message
 * bodies and to configuration records, and hold the protocol constants to their exact values and
 * counts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "mahjong/hall/config/ConfigRecords.h"
#include "mahjong/hall/protocol/HallProtocol.h"
#include "mahjong/hall/protocol/Messages.h"
#include "platform/testing/EngineTest.h"
#include "services/account/AccountData.h"

namespace mahjong {
namespace {

// Both defaults differ from an empty string and zero, so a test can tell a kept default from a
// value-initialised field.
struct Inner {
#define T_Inner(X) X(std::string, name, "none") X(int32_t, level, 3)
    MJ_RECORD(Inner, T_Inner)
};
using InnerMap = std::map<std::string, Inner>;
using IdList = std::vector<int64_t>;
// Mixes the field kinds that ReadValue treats differently: two integer widths, a double, a flag,
// text, a list, a map of records and a nested record.
struct Sample {
#define T_Sample(X)              \
    X(int64_t, userId, -1)       \
    X(int32_t, small, 7)         \
    X(double, ratio, 0.5)        \
    X(bool, flag, false)         \
    X(std::string, text, "dflt") \
    X(IdList, ids)               \
    X(InnerMap, inners)          \
    X(Inner, one)
    MJ_RECORD(Sample, T_Sample)
};
// The fields of BaseSendData come first in the table, so they are also written before action and
// count.
struct SendSample : BaseSendData {
#define T_SendSample(X) X(std::string, action) X(int32_t, count, 0)
    MJ_RECORD_EXTENDS(SendSample, BaseSendData, T_SendSample)
};
struct RespSample : MJMsgBasePackage {
#define T_RespSample(X) X(Inner, result)
    MJ_RECORD_EXTENDS(RespSample, MJMsgBasePackage, T_RespSample)
};

Sample Read(const std::string& text) {
    Sample s;
    ReadRecord(nlohmann::json::parse(text), s);
    return s;
}

TEST(HallRecordTest, ReadsDeclaredKeysKeepsDefaultsAndSkipsTheRest) {
    // userId is the largest int64_t. The parser stores it as unsigned, and it passes the range
    // check because it equals the limit.
    Sample s = Read(R"({"userId": 9223372036854775807, "text": "x", "unknown": {"deep": [1]},
                        "ids": [1, 9007199254740993], "inners": {"a": {"level": 9}}, "one": {"name": "n"}})");
    EXPECT_EQ(s.userId, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(s.small, 7);
    EXPECT_DOUBLE_EQ(s.ratio, 0.5);
    EXPECT_EQ(s.text, "x");
    ASSERT_EQ(s.ids.size(), 2u);
    // 9007199254740993 is 2^53 + 1; passing through a double would turn it into 9007199254740992.
    EXPECT_EQ(s.ids[1], 9007199254740993);  // exact beyond a double's integers
    EXPECT_EQ(s.inners.at("a").level, 9);
    // A map entry starts as a fresh Inner before its keys are read, so the missing name keeps its
    // default.
    EXPECT_EQ(s.inners.at("a").name, "none");
    EXPECT_EQ(s.one.name, "n");
    EXPECT_EQ(s.one.level, 3);
    EXPECT_EQ(Read(R"({"text": null})").text, "dflt");
}

TEST(HallRecordTest, ValuesThatDoNotFitTheirFieldThrowNamingTheKey) {
    // The two large numbers are each one above their field's maximum: 2147483648 for int32_t and
    // 9223372036854775808 for int64_t. 1.5 fails because it is not whole, and neither 1 nor "0.5"
    // is converted to the flag or the double.
    struct Case {
        const char* text;
        const char* key;
    } cases[] = {
        {R"({"small": "seven"})", "small"},
        {R"({"small": 2147483648})", "small"},
        {R"({"userId": 9223372036854775808})", "userId"},
        {R"({"userId": 1.5})", "userId"},
        {R"({"flag": 1})", "flag"},
        {R"({"ratio": "0.5"})", "ratio"},
        {R"({"text": {"a": 1}})", "text"},
        {R"({"ids": {"a": 1}})", "ids"},
        {R"({"one": [1]})", "one"},
    };
    for (const auto& c : cases) {
        try {
            Read(c.text);
            // Reached when Read returns without throwing; it records the failure and the loop goes
            // on to the next case.
            ADD_FAILURE() << c.text << " was read";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    // Numbers and flags read into text fields in their string form.
    EXPECT_EQ(Read(R"({"text": 12})").text, "12");
    // 12.0 is parsed as a float, but it is whole and in range, so an integer field accepts it.
    EXPECT_EQ(Read(R"({"small": 12.0})").small, 12);
}

TEST(HallRecordTest, WritesFieldsInDeclaredOrderAndReadsThemBack) {
    Sample s;
    // The most negative value exercises the signed branch of ReadValue on the way back.
    s.userId = std::numeric_limits<int64_t>::min();
    s.ids = {5};
    s.inners["k"].level = 1;
    const std::string text = WriteRecordText(s);
    // Index 0 is the opening brace, so the first key's quote is at 1.
    EXPECT_EQ(text.find("\"userId\""), 1u);
    // A key-sorted object would put "inners" before "ratio", so this fails if the declared order
    // is lost.
    EXPECT_LT(text.find("\"ratio\""), text.find("\"inners\""));
    Sample back = Read(text);
    EXPECT_EQ(back.userId, s.userId);
    EXPECT_EQ(back.inners.at("k").level, 1);
}

TEST(HallRecordTest, StringFormHasNoQuotes) {
    EXPECT_EQ(StringForm(nlohmann::json("game")), "game");
    EXPECT_EQ(StringForm(nlohmann::json(42)), "42");
    EXPECT_EQ(StringForm(nlohmann::json(true)), "true");
}

class HallEnvelopeTest : public engine::testing::EngineTest {};

TEST_F(HallEnvelopeTest, ParamsTakeTheAccountWhenCreatedNotWhenSent) {
    auto account = services::AccountData::Instance();
    account->gameId = 11;
    account->_userId = 5;
    // The account is changed between the two constructions, and both are serialised afterwards:
    // before must still show 11 and 5, after must show the new user id.
    SendData<SendSample> before("game");
    account->gameId = 12;
    account->_userId = int64_t{1} << 62;
    SendData<SendSample> after("store");
    // Set after construction yet expected in the output, so the params are turned into text by
    // ToJson and not earlier.
    before.params.action = "red_dot_info";

    auto j = nlohmann::json::parse(before.ToJson());
    EXPECT_EQ(j["cmd"], "game");
    EXPECT_EQ(j["vid"], "2.7");
    EXPECT_EQ(j["params"]["gameId"], 11);
    EXPECT_EQ(j["params"]["userId"], 5);
    EXPECT_EQ(j["params"]["action"], "red_dot_info");
    // rfind with start 0 matches only at the beginning, so this pins the exact prefix, with the
    // base fields ahead of action.
    EXPECT_EQ(before.ToJson().rfind(R"({"cmd":"game","vid":"2.7","params":{"gameId":11,"userId":5,)", 0), 0u)
        << before.ToJson();
    auto k = nlohmann::json::parse(after.ToJson());
    EXPECT_EQ(k["vid"], "2.7");
    EXPECT_EQ(k["params"]["userId"].get<int64_t>(), int64_t{1} << 62);
}

TEST(HallMsgBodyTest, ParsesTheWholeTextAgainOnEveryCall) {
    MJMsgBody body;
    body.msg = R"({"cmd":"game","result":{"name":"n","extra":1}})";
    RespSample a = body.to<RespSample>();
    RespSample b = body.to<RespSample>();
    EXPECT_EQ(a.cmd, "game");
    EXPECT_EQ(a.result.name, "n");
    // The two results are independent records; changing one must not show in the other.
    a.result.name = "changed";
    EXPECT_EQ(b.result.name, "n");
    body.msg = "not json";
    // Text that is not JSON at all fails with the same exception type as valid JSON of the wrong
    // shape, so callers need one catch.
    EXPECT_THROW(body.to<RespSample>(), RecordError);
    body.msg = "[1]";
    EXPECT_THROW(body.to<RespSample>(), RecordError);
}

TEST(HallMessagesTest, ConstantsKeepTheProtocolsOddValues) {
    EXPECT_STREQ(Messages::Game_CMM_match_info, "game_CMM_match_info");
    EXPECT_STREQ(Messages::CMD_USER_INFO, "user_info");
    EXPECT_STREQ(Messages::CmdTodoTasks, "todo_tasks");
    EXPECT_STREQ(Messages::table_target_match_choose_reward, "table_target_match_choose_reward");
    EXPECT_STREQ(TableEventType::ACT_GAME_OVER, "大结算");
    // The value lacks the H that the constant's name has. Comparing the text catches a well-meant
    // correction of either spelling.
    EXPECT_STREQ(TableEventType::TABLE_CPGH_OPTION, "TABLE_CPG_OPTION");
    EXPECT_STREQ(TableEventType::EVENT_MING_TILES, "EVENT_MING_TILES");
    int messages = 0, tableWords = 0;
// Each list entry expands to one increment of the n in the enclosing block, so adding or dropping
// an entry changes the totals checked below.
#define COUNT_ONE(name, value) ++n;
    {
        int n = 0;
        MJ_MESSAGES(COUNT_ONE)
        messages = n;
    }
    {
        int n = 0;
        MJ_TABLE_EVENT_TYPES(COUNT_ONE)
        tableWords = n;
    }
#undef COUNT_ONE
    EXPECT_EQ(messages, 112);
    EXPECT_EQ(tableWords, 168);
}

TEST(HallConfigRecordTest, TableSkinDefaultsApplyWhenKeysAreMissing) {
    EffectTableConfig skin;
    ReadRecord(nlohmann::json::parse(R"({"name":"green","tablecolor":"#00FF00"})"), skin);
    EXPECT_EQ(skin.table, "TableNormal");
    EXPECT_EQ(skin.TableOpenUI, "TableOpenAniUI");
    EXPECT_DOUBLE_EQ(skin.tablecoloralpha, 1.0);
    // No JSON is read into this one; it shows the values of a freshly created record.
    RankItemConfig rank;
    EXPECT_EQ(rank.displayName, "");
    EXPECT_EQ(rank.sort, 0);
}

}  // namespace
}  // namespace mahjong
