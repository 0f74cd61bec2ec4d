/*
 * Pins down how JsonUtility converts the members of a JSON object to strings, booleans and
 * numbers. One table runs each kind of member through all six conversions, with a cell holding
 * either the expected value or the mark that the call throws. Check reads the cell and makes the
 * matching assertion. Two smaller tests cover containers that are not objects and the limits of
 * the integer types.
 */
#include "services/codec/JsonUtility.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace services {
namespace {

using nlohmann::json;

// One row per member kind; each cell is the expected result or "raises".
struct Raises {};
template <class T>
using Cell = std::variant<T, Raises>;

struct Row {
    const char* key;
    Cell<std::string> toString;
    Cell<bool> toBool;
    Cell<int32_t> toInt;
    Cell<int64_t> toLong;
    Cell<float> toFloat;
    Cell<double> toDouble;
};

// Takes the conversion as a callable, so that it runs inside the assertion and a throw can be
// judged against the cell.
template <class T, class F>
void Check(const Cell<T>& cell, F&& call, const char* key, const char* op) {
    if (std::holds_alternative<Raises>(cell)) {
        EXPECT_THROW(call(), json::exception) << key << " " << op;
    } else {
        // An unexpected exception is turned into a failure naming the key and the operation, so
        // the remaining cells still run.
        try {
            EXPECT_EQ(call(), std::get<T>(cell)) << key << " " << op;
        } catch (const std::exception& e) {
            ADD_FAILURE() << key << " " << op << " raised " << e.what();
        }
    }
}

TEST(JsonUtilityTest, MemberKindsAgainstEveryConversion) {
    const json obj = json::parse(R"({
        "null": null, "int": 7, "zero": 0, "two": 2, "neg": -3, "float": 2.5, "float35": 3.5, "floatNeg": -2.5,
        "numText": "42", "realText": " 1.5 ", "plusText": "+8", "text": "abc", "trueText": "True",
        "bool": true, "boolF": false, "obj": {"a": 1}, "arr": [1], "big": 3000000000, "huge": 1e20
    })");
    // One value serves all columns, since it converts to each Cell type.
    const Raises x;
    // A missing key gives the default everywhere, but null gives "" as a string, the default as an
    // int, and throws elsewhere. 3000000000 is above the int32 maximum of 2147483647, so ToInt
    // throws while ToLong returns it; 1e20 is too large for both.
    const Row rows[] = {
        // key          ToString     ToBool  ToInt  ToLong  ToFloat  ToDouble
        {"missing",    "def",       true,   -1,    -1LL,   -1.0f,   -1.0},
        {"null",       "",          x,      -1,    x,      x,       x},
        {"int",        "7",         true,   7,     7LL,    7.0f,    7.0},
        {"zero",       "0",         false,  0,     0LL,    0.0f,    0.0},
        {"two",        "2",         true,   2,     2LL,    2.0f,    2.0},
        {"neg",        "-3",        true,   -3,    -3LL,   -3.0f,   -3.0},
        {"float",      "2.5",       true,   2,     2LL,    2.5f,    2.5},   // half to even
        {"float35",    "3.5",       true,   4,     4LL,    3.5f,    3.5},
        {"floatNeg",   "-2.5",      true,   -2,    -2LL,   -2.5f,   -2.5},
        {"numText",    "42",        x,      42,    42LL,   42.0f,   42.0},
        {"realText",   " 1.5 ",     x,      x,     x,      1.5f,    1.5},
        {"plusText",   "+8",        x,      8,     8LL,    8.0f,    8.0},
        {"text",       "abc",       x,      x,     x,      x,       x},
        {"trueText",   "True",      true,   x,     x,      x,       x},
        {"bool",       "True",      true,   1,     1LL,    1.0f,    1.0},
        {"boolF",      "False",     false,  0,     0LL,    0.0f,    0.0},
        {"obj",        R"({"a":1})", x,     x,     x,      x,       x},
        {"arr",        "[1]",       x,      x,     x,      x,       x},
        {"big",        "3000000000", true,  x,     3000000000LL, 3e9f, 3e9},
        {"huge",       "1e+20",     true,   x,     x,      1e20f,   1e20},
    };
    for (const Row& r : rows) {
        Check(r.toString, [&] { return JsonUtility::ToString(obj, r.key, "def"); }, r.key, "ToString");
        // The default is true, so a false in this column can come from the member alone.
        Check(r.toBool, [&] { return JsonUtility::ToBool(obj, r.key, true); }, r.key, "ToBool");
        Check(r.toInt, [&] { return JsonUtility::ToInt(obj, r.key, -1); }, r.key, "ToInt");
        Check(r.toLong, [&] { return JsonUtility::ToLong(obj, r.key, -1); }, r.key, "ToLong");
        Check(r.toFloat, [&] { return JsonUtility::ToFloat(obj, r.key, -1.0f); }, r.key, "ToFloat");
        // The default is passed as a float, yet compares equal to the row's double because -1 is
        // exact in both types.
        Check(r.toDouble, [&] { return JsonUtility::ToDouble(obj, r.key, -1.0f); }, r.key, "ToDouble");
    }
}

TEST(JsonUtilityTest, DefaultsWhenNotAnObject) {
    EXPECT_EQ(JsonUtility::ToInt(json::array({1}), "a", 5), 5);
    EXPECT_EQ(JsonUtility::ToString(json(), "a", "d"), "d");
    // Together with the table's default of true, this shows that the argument is returned and not
    // a fixed value.
    EXPECT_FALSE(JsonUtility::ToBool(json::object(), "a", false));
}

TEST(JsonUtilityTest, IntegerRangeEdges) {
    const json obj = json::parse(R"({"max": 2147483647, "over": 2147483648, "min": -2147483648,
        "lmax": 9223372036854775807, "umax": 18446744073709551615, "two63": 9223372036854775808.0,
        "textOver": "99999999999999999999"})");
    EXPECT_EQ(JsonUtility::ToInt(obj, "max", 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum has no plain
    // int literal.
    EXPECT_EQ(JsonUtility::ToInt(obj, "min", 0), -2147483647 - 1);
    EXPECT_THROW(JsonUtility::ToInt(obj, "over", 0), json::out_of_range);
    EXPECT_EQ(JsonUtility::ToLong(obj, "lmax", 0), INT64_MAX);
    // This is 2^64 - 1, which a bare cast to int64_t would turn into -1.
    EXPECT_THROW(JsonUtility::ToLong(obj, "umax", 0), json::out_of_range);
    // This is 2^63 as a floating-point number, one above INT64_MAX. INT64_MAX itself rounds up to
    // 2^63 as a double, so a "not greater than" test in doubles would let it through.
    EXPECT_THROW(JsonUtility::ToLong(obj, "two63", 0), json::out_of_range);
    EXPECT_THROW(JsonUtility::ToLong(obj, "textOver", 0), json::out_of_range);
}

}  // namespace
}  // namespace services
