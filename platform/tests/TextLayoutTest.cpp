/*
 * Lays out short strings with Text::LayoutText and compares the returned lines with values worked
 * out by hand. The fixture turns the fixed metrics on around each test, which makes a character's
 * advance a plain multiple of the font size. One table covers wrapping, tags and truncation; the
 * other tests cover byte offsets, malformed UTF-8 and plain-text mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Text.h"

namespace {

using namespace engine;

// These cases pin exact advances: they lay out with the fixed metrics.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Text::SetFixedMetrics(true); }
    // The switch is static, so it has to go back, or tests run later in the same process would
    // measure with it.
    void TearDown() override { Text::SetFixedMetrics(false); }
};

TEST_F(TextLayoutTest, LinesAndTheirStartIndices) {
    // Font size 20: a narrow character advances 10, a wide one 20; lines are 20 high.
    struct Case {
        const char* name;
        std::string text;
        float width, height;
        std::vector<int> starts;
        std::vector<float> widths;
    } cases[] = {
        {"one line", "hello world", 1000, 0, {0}, {110}},
        {"breaks after the space", "hello world", 60, 0, {0, 6}, {50, 50}},
        {"a long word breaks between characters", "abcdefghij", 35, 0, {0, 3, 6, 9}, {30, 30, 30, 10}},
        {"a new line always breaks", "line1\nline2", 1000, 0, {0, 6}, {50, 50}},
        {"wide characters break anywhere", "你好世界", 45, 0, {0, 2}, {40, 40}},
        {"tags take no room", "<color=#ff0000>ab</color> cd", 1000, 0, {0}, {50}},
        {"tags count in the indices", "<b>aaaa</b> bbbb", 45, 0, {0, 12}, {40, 40}},
        {"truncated to the rect's height", "a\nb\nc", 100, 45, {0, 2}, {10, 10}},
        {"no wrap without a width", "hello world", 0, 0, {0}, {110}},
        {"an unknown tag is text", "<x>", 1000, 0, {0}, {30}},
        {"empty", "", 100, 0, {0}, {0}},
    };
    TextSettings st;
    st.fontSize = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A width or height of 0 sets no limit. At 60 wide "hello " just fits, and its trailing
        // space is left out of the line's width of 50. At 45 high two lines of 20 fit and the
        // third is dropped.
        TextLayout l = Text::LayoutText(c.text, st, c.width, c.height);
        std::vector<int> starts;
        std::vector<float> widths;
        for (auto& line : l.lines) {
            starts.push_back(line.startCharIdx);
            widths.push_back(line.width);
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(widths, c.widths);
        EXPECT_FLOAT_EQ(l.lineHeight, 20);
    }
}

TEST_F(TextLayoutTest, ByteOffsetsOfLinesInUtf8AndMalformedBytes) {
    TextSettings st;
    st.fontSize = 20;
    TextLayout l = Text::LayoutText("你好世界", st, 45, 0);
    ASSERT_EQ(l.lines.size(), 2u);
    // Two characters of three bytes each come before the second line.
    EXPECT_EQ(l.lines[1].startByte, 6);
    // A stray continuation byte counts as one narrow character.
    l = Text::LayoutText(std::string("a\x80z"), st, 1000, 0);
    EXPECT_FLOAT_EQ(l.width, 30);
    // A truncated sequence at the end is read as one character too, not past the end.
    l = Text::LayoutText(std::string("a\xE4\xBD"), st, 1000, 0);
    EXPECT_FLOAT_EQ(l.width, 30);
}

TEST_F(TextLayoutTest, WithoutRichTextTagsAreCharacters) {
    TextSettings st;
    st.fontSize = 10;
    st.richText = false;
    // Eight narrow characters at 5 each.
    EXPECT_FLOAT_EQ(Text::LayoutText("<b>a</b>", st, 0, 0).width, 40);
    st.lineSpacing = 1.5f;
    // Two lines of 10 x 1.5.
    EXPECT_FLOAT_EQ(Text::LayoutText("a\nb", st, 0, 0).height(), 30);
}

}  // namespace
