/*
 * Checks how tab-separated text becomes a RawTable: the first line names the columns, the first
 * cell of a row is its key, and rows that do not fit the header are left out without an error.
 * Most rules are cases in one list, compared through Rows. The other tests cover lookups, line
 * numbers and moving a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fishing/foundation/config/RawTable.h"

namespace {

using fishing::RawTable;

// key=cell under column "v" for every row, in table order.
std::vector<std::string> Rows(const RawTable& t) {
    std::vector<std::string> out;
    // A row without column "v" shows as "?", which keeps it apart from a row whose cell is empty,
    // shown as "1=".
    for (const auto row : t) out.push_back(std::string(row.key()) + "=" + std::string(row.Get("v").value_or("?")));
    return out;
}

TEST(RawTable, ReadingRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    // A row is kept when it has as many tabs as the header. With the header k, v, w, the row
    // "1\ta" has one tab instead of two and is dropped, while "2\tb\tc" stays.
    const Case cases[] = {
        {"plain", "k\tv\n1\ta\n2\tb", {"1=a", "2=b"}},
        {"trailing line feed", "k\tv\n1\ta\n2\tb\n", {"1=a", "2=b"}},
        {"CR LF line ends", "k\tv\r\n1\ta\r\n2\tb\r\n", {"1=a", "2=b"}},
        {"carriage returns inside cells vanish", "k\tv\n1\ta\rb\n", {"1=ab"}},
        {"one tab too few", "k\tv\tw\n1\ta\n2\tb\tc", {"2=b"}},
        {"one tab too many", "k\tv\n1\ta\tx\n2\tb", {"2=b"}},
        {"empty lines", "k\tv\n\n1\ta\n\n", {"1=a"}},
        {"header only", "k\tv", {}},
        {"header only with line feed", "k\tv\n", {}},
        {"empty text", "", {}},
        {"cells are not trimmed", "k\tv\n 1 \t a \n", {" 1 = a "}},
        {"empty cells", "k\tv\n\t\n1\t", {"=", "1="}},
        {"quotes and backslashes are text", "k\tv\n\"1\"\ta\\tb", {"\"1\"=a\\tb"}},
        {"a repeated key keeps its place and takes the later cells", "k\tv\n5\told\n6\tx\n5\tnew", {"5=new", "6=x"}},
        {"keys compare as exact text", "k\tv\n5\ta\n05\tb\n 5\tc", {"5=a", "05=b", " 5=c"}},
        {"a repeated header name reads its later column", "k\tv\tv\n1\tfirst\tsecond", {"1=second"}},
        {"a byte-order mark is dropped", "\xEF\xBB\xBFk\tv\n1\ta", {"1=a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(RawTable::Parse(c.text)), c.rows);
    }
}

TEST(RawTable, HeaderRowsAndLines) {
    // Lines count from 1 and include the skipped ones: the empty line is 2, "bad" is 4 and the
    // second row for 7 is 6.
    const RawTable t = RawTable::Parse("id\tv\tv\n\n7\ta\tb\nbad\n8\tc\td\n7\te\tf\n");
    EXPECT_EQ(t.fields(), (std::vector<std::string>{"id", "v", "v"}));
    // The name v heads columns 1 and 2, and the later one wins.
    EXPECT_EQ(t.ColumnIndex("v"), 2);
    EXPECT_EQ(t.ColumnIndex("id"), 0);
    EXPECT_EQ(t.ColumnIndex("missing"), -1);
    ASSERT_EQ(t.size(), 2u);
    auto row7 = t.Find("7");
    ASSERT_TRUE(row7);
    EXPECT_EQ(row7->line(), 6u);  // the later row's line
    EXPECT_EQ(row7->Cell(1), "e");
    EXPECT_FALSE(row7->Get("missing"));
    EXPECT_EQ(t.at(1).key(), "8");
    EXPECT_FALSE(t.Find("9"));
}

TEST(RawTable, ViewsSurviveMoves) {
    // Short texts live inside the string object; the table must not point into a moved one.
    RawTable a = RawTable::Parse("k\tv\n1\ta");
    RawTable b = std::move(a);
    // No space is reserved, so growth relocates tables already stored. Table 3 has been through
    // that by the time it is read.
    std::vector<RawTable> many;
    for (int i = 0; i < 20; ++i) many.push_back(RawTable::Parse("k\tv\n" + std::to_string(i) + "\tx"));
    EXPECT_EQ(Rows(b), (std::vector<std::string>{"1=a"}));
    EXPECT_EQ(Rows(many[3]), (std::vector<std::string>{"3=x"}));
}

}  // namespace
