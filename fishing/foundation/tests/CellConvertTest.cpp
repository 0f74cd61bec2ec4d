/*
 * Pins down how table cells become numbers, flags and lists. Each conversion has a fixed answer to
 * bad text: the Try forms give an empty optional, the plain forms throw CellError, and the lenient
 * forms put 0 in its place. The tables of cases hold the exact grammar, since a looser or stricter
 * parser would change what the configuration loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fishing/foundation/config/CellConvert.h"

namespace {

namespace cell = fishing::cell;
using fishing::CellError;

// White space around the number, a plus sign and leading zeros are accepted; a point, comma,
// exponent or hex prefix is not. The limits are tested on both sides: 2147483647 fits an int32,
// while 2147483648 fits only the int64.
TEST(CellConvert, Integers) {
    struct Case {
        const char* text;
        std::optional<int32_t> int32;
        std::optional<int64_t> int64;
    };
    const Case cases[] = {
        {"7", 7, 7},
        {" 7 ", 7, 7},
        {"\t-12\v", -12, -12},
        {"+3", 3, 3},
        {"007", 7, 7},
        {"-0", 0, 0},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", std::nullopt, 2147483648LL},
        {"5000000000", std::nullopt, 5000000000LL},
        {"9223372036854775807", std::nullopt, INT64_MAX},
        {"-9223372036854775808", std::nullopt, INT64_MIN},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"- 1", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(cell::TryInt(c.text), c.int32);
        EXPECT_EQ(cell::TryLong(c.text), c.int64);
        if (!c.int32) {
            EXPECT_THROW(cell::Int(c.text), CellError);
        }
        // The lenient form never fails: an overflowing cell gives 0 too, not a clamped value.
        EXPECT_EQ(cell::LenientInt(c.text), c.int32.value_or(0));
    }
}

TEST(CellConvert, Floats) {
    // Commas are dropped before the point, so "0,5" reads as 05 = 5 and "12,34" as 1234. Both are
    // accepted but marked as odd grouping, since their groups are not of three digits. A leading
    // comma or one after the point is refused. Too small a value becomes 0, too large a one is
    // refused.
    struct Case {
        const char* text;
        std::optional<float> value;
        bool oddGrouping;
    };
    const Case cases[] = {
        {"0.5", 0.5f, false},
        {"0,5", 5.0f, true},  // a comma groups digits whatever the device locale
        {"1,000", 1000.0f, false},
        {"1,000,000.25", 1000000.25f, false},
        {"12,34", 1234.0f, true},
        {"1e3", 1000.0f, false},
        {"1E-2", 0.01f, false},
        {"-.5", -0.5f, false},
        {"+2.", 2.0f, false},
        {" 3.25 ", 3.25f, false},
        {"7", 7.0f, false},
        {"1e-60", 0.0f, false},
        {"", std::nullopt, false},
        {".", std::nullopt, false},
        {",5", std::nullopt, false},
        {"1.2.3", std::nullopt, false},
        {"0.5,1", std::nullopt, false},
        {"1e", std::nullopt, false},
        {"1e+", std::nullopt, false},
        {"abc", std::nullopt, false},
        {"NaN", std::nullopt, false},
        {"Infinity", std::nullopt, false},
        {"1e60", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Starts as true so that a normal number passes only if TryFloat really writes false.
        bool odd = true;
        EXPECT_EQ(cell::TryFloat(c.text, &odd), c.value);
        if (c.value) {
            EXPECT_EQ(odd, c.oddGrouping);
        }
    }
    EXPECT_THROW(cell::Float("x"), CellError);
}

TEST(CellConvert, Flags) {
    EXPECT_TRUE(cell::FlagNotZero("2"));
    EXPECT_FALSE(cell::FlagNotZero("0"));
    EXPECT_TRUE(cell::FlagOne("1"));
    // FlagOne accepts 1 alone as true, whereas FlagNotZero above also takes 2.
    EXPECT_FALSE(cell::FlagOne("2"));
    EXPECT_THROW(cell::FlagOne(""), CellError);
}

TEST(CellConvert, Lists) {
    using Ints = std::vector<int32_t>;
    using Texts = std::vector<std::string>;
    EXPECT_EQ(cell::IntList("1,2,3"), (Ints{1, 2, 3}));
    EXPECT_EQ(cell::IntList("0"), (Ints{0}));
    EXPECT_EQ(cell::IntList(" 4 , 5"), (Ints{4, 5}));
    // The strict comma list has no empty form: an empty cell is one empty item, which is not an
    // int.
    EXPECT_THROW(cell::IntList(""), CellError);
    EXPECT_THROW(cell::IntList("1,,2"), CellError);
    EXPECT_THROW(cell::IntList("1;2"), CellError);

    EXPECT_EQ(cell::LenientIntList(""), (Ints{0}));
    // Every item keeps its place, with 0 for a bad or empty one, so the positions still line up
    // with other lists.
    EXPECT_EQ(cell::LenientIntList("x,7,"), (Ints{0, 7, 0}));

    EXPECT_EQ(cell::IntListSemicolon(""), Ints{});
    // The semicolon list skips empty items, also after the last separator, but a non-empty bad one
    // still throws.
    EXPECT_EQ(cell::IntListSemicolon("101;;102;"), (Ints{101, 102}));
    EXPECT_THROW(cell::IntListSemicolon("1;x"), CellError);

    EXPECT_EQ(cell::TextList("a,,b"), (Texts{"a", "", "b"}));
    EXPECT_EQ(cell::TextList(""), (Texts{""}));
    EXPECT_EQ(cell::TextList(" a ,b "), (Texts{" a ", "b "}));

    // Just backslash-n pairs are replaced, even behind another backslash: of two backslashes and
    // an n, the first stays and the rest becomes a line break. Backslash-t is left as two
    // characters.
    EXPECT_EQ(cell::UnescapeNewlines("a\\nb\\\\n\\t"), "a\nb\\\n\\t");
}

}  // namespace
