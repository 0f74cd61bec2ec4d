/*
 * Checks the scan that measures how deeply JSON text is nested and the parser that refuses text
 * beyond the bound.
 */
#include "platform/codec/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string Nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonLimitsTest, DepthCountsBracketsOutsideStrings) {
    // An escaped quote does not end a string, so the brackets after it stay uncounted. An escaped
    // backslash does not shield the quote behind it, so there the brackets count. Closing brackets
    // without an opener never take the depth below zero.
    const std::pair<std::string, std::size_t> cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"a":[1,{"b":[]}]})", 4},
        {R"({"a":"[[[[{{{{"})", 1},
        {R"({"a":"\"[[[["})", 1},
        {R"(["\\",[[]]])", 3},
        {"]]]][", 1},
    };
    for (const auto& [text, depth] : cases) EXPECT_EQ(JsonNestingDepth(text), depth) << text;
}

TEST(JsonLimitsTest, RefusesTextDeeperThanTheBound) {
    std::string error;
    // Exactly at the bound is still accepted.
    EXPECT_FALSE(ParseJson(Nested(kMaxJsonDepth), &error).is_discarded());
    auto deep = ParseJson(Nested(30000), &error);
    EXPECT_TRUE(deep.is_discarded());
    EXPECT_NE(error.find("deeper than 512"), std::string::npos) << error;
    EXPECT_TRUE(ParseJson<nlohmann::ordered_json>("{\"a\":", &error).is_discarded());
    EXPECT_EQ(error, "not valid JSON");
}

TEST(JsonLimitsTest, ScanStopsJustPastTheBound) {
    EXPECT_EQ(JsonNestingDepth(Nested(100000), 10), 11u);
}

}  // namespace
}  // namespace engine
