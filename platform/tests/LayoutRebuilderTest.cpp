// Content size fitters and row/column groups, laid out on the fixed text metrics (a character
// is half the font size wide, a line the font size high).
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

using Axis = RectTransform::Axis;
using Fit = ContentSizeFitter::FitMode;

// Fixed metrics are a static switch on Text, not a setting of one object. TearDown turns them off
// again so that tests run later in the process do not measure with them.
class LayoutRebuilderTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Text::SetFixedMetrics(true);
    }
    void TearDown() override {
        Text::SetFixedMetrics(false);
        EngineTest::TearDown();
    }
    // Yields null for an object whose transform is not a RectTransform, so the objects passed in
    // have to be UI objects.
    static RectTransform* Rect(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }
    // The size is what the rect starts with. Tests choose it to differ from the text's own size,
    // so that a fitter's or group's work can be told from no work at all.
    static GameObject* TextObject(const std::string& text, int fontSize, Transform* parent, Vector2 size = {100, 100}) {
        auto* go = CreateUIObject("text", parent);
        auto* t = go->AddComponent<Text>();
        t->set_text(text);
        t->fontSize = fontSize;
        Rect(go)->set_sizeDelta(size);
        return go;
    }
    static Vector2 Size(GameObject* go) {
        const auto r = Rect(go)->rect();
        return {r.width, r.height};
    }
};

TEST_F(LayoutRebuilderTest, AFitterSizesATextToItsMinimumOrPreferredSize) {
    struct Case {
        const char* what;
        Fit horizontal, vertical;
        const char* text;
        float width, height;
    } cases[] = {
        {"both preferred", Fit::PreferredSize, Fit::PreferredSize, "abcd", 40, 20},
        {"a text has no minimum", Fit::MinSize, Fit::MinSize, "abcd", 0, 0},
        {"unconstrained keeps the rect", Fit::Unconstrained, Fit::Unconstrained, "abcd", 30, 100},
        {"the height wraps in the present width", Fit::Unconstrained, Fit::PreferredSize, "abc def", 30, 40},
        {"a new line is a line", Fit::PreferredSize, Fit::PreferredSize, "ab\nabcdef", 60, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* go = TextObject(c.text, 20, nullptr, {30, 100});
        auto* f = go->AddComponent<ContentSizeFitter>();
        f->horizontalFit = c.horizontal;
        f->verticalFit = c.vertical;
        // The rebuild is done when this returns, so sizes can be read without ticking the engine.
        LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(go));
        EXPECT_FLOAT_EQ(Size(go).x, c.width);
        EXPECT_FLOAT_EQ(Size(go).y, c.height);
    }
}

// A column fitted to its children: padding, spacing, controlled heights, kept widths, inactive
// children left out, and each child's top-left corner where the column puts it.
TEST_F(LayoutRebuilderTest, AColumnPlacesItsChildrenAndItsFitterTakesTheirSizes) {
    auto* column = CreateUIObject("column");
    auto* g = column->AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom: the sums below use 5 + 5 across and 3 + 7 down.
    g->padding = {5, 5, 3, 7};
    g->spacing = 2;
    g->childControlHeight = true;
    auto* f = column->AddComponent<ContentSizeFitter>();
    f->horizontalFit = f->verticalFit = Fit::PreferredSize;
    // The height of 1 is only a start value that the column replaces with the text's preferred
    // height, one line of 20. The width of 100 is not controlled and stays.
    auto* a = TextObject("ab", 20, column->transform(), {100, 1});
    // At font size 90 this child would change the column's size clearly if it were counted, and it
    // would add a second spacing as well.
    TextObject("hidden", 90, column->transform())->SetActive(false);
    auto* b = TextObject("abc", 40, column->transform(), {50, 1});  // 60 wide: two lines in its 50

    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*Rect(column), Axis::Vertical), 3 + 20 + 2 + 80 + 7);
    // A text has no minimum size, so only padding and spacing remain: 3 + 2 + 7 = 12.
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinSize(*Rect(column), Axis::Vertical), 3 + 0 + 2 + 0 + 7);
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(column));
    EXPECT_FLOAT_EQ(Size(column).x, 5 + 100 + 5) << "the widest child, widths not controlled";
    EXPECT_FLOAT_EQ(Size(column).y, 112);
    EXPECT_FLOAT_EQ(Size(a).y, 20);
    EXPECT_FLOAT_EQ(Size(b).y, 80);
    EXPECT_FLOAT_EQ(Size(b).x, 50);
    // Each child's upper-left corner, from the column's upper-left corner.
    auto topLeft = [&](GameObject* child) {
        // World y grows upwards, so the child's y is subtracted from the column's to get a
        // distance downwards from the top edge.
        const auto corners = Rect(child)->GetWorldCorners();  // lower-left, upper-left, ...
        const auto origin = Rect(column)->GetWorldCorners()[1];
        return Vector2{corners[1].x - origin.x, origin.y - corners[1].y};
    };
    EXPECT_FLOAT_EQ(topLeft(a).x, 5);
    EXPECT_FLOAT_EQ(topLeft(a).y, 3);
    EXPECT_FLOAT_EQ(topLeft(b).x, 5);
    // Top padding, the first child's 20 and one spacing put the second child at 25; the hidden
    // child between them takes no room.
    EXPECT_FLOAT_EQ(topLeft(b).y, 3 + 20 + 2);
}

// Rows inside a column: the inner rows are fitted to their texts first, and the column, which
// does not control their sizes, takes the sizes their fitters give.
TEST_F(LayoutRebuilderTest, NestedGroupsTakeTheSizesOfTheirFittedChildren) {
    auto* column = CreateUIObject("column");
    column->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    auto* fit = column->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = fit->verticalFit = Fit::PreferredSize;
    GameObject* rows[2];
    const char* texts[2][2] = {{"ab", "abcd"}, {"a", "abcdefgh"}};
    for (int r = 0; r < 2; ++r) {
        rows[r] = CreateUIObject("row", column->transform());
        auto* h = rows[r]->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 10;
        // With both directions controlled, the texts shrink from their starting 100 by 100 to
        // their preferred sizes. Otherwise two children and the spacing would make each row 210
        // wide.
        h->childControlWidth = h->childControlHeight = true;
        auto* rf = rows[r]->AddComponent<ContentSizeFitter>();
        rf->horizontalFit = rf->verticalFit = Fit::PreferredSize;
        for (auto* t : texts[r]) TextObject(t, 20, rows[r]->transform());
    }
    // One call on the outermost rect has to cover the rows and their texts as well.
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(column));
    // The texts "ab" and "abcd" are 20 and 40 wide with a spacing of 10 between them, 70 in all.
    EXPECT_FLOAT_EQ(Size(rows[0]).x, 20 + 10 + 40);
    EXPECT_FLOAT_EQ(Size(rows[1]).x, 10 + 10 + 80);
    EXPECT_FLOAT_EQ(Size(rows[0]).y, 20);
    // The second row is the wider one, at 100 against 70, and sets the column's width.
    EXPECT_FLOAT_EQ(Size(column).x, 100);
    EXPECT_FLOAT_EQ(Size(column).y, 20 + 4 + 20);
    EXPECT_FLOAT_EQ(Size(Rect(rows[1])->GetChild(1)->gameObject()).x, 80) << "a controlled width is the preferred one";
}

TEST_F(LayoutRebuilderTest, DisabledFittersAndInactiveObjectsAreLeftAsTheyAre) {
    auto* go = TextObject("abcd", 20, nullptr, {30, 30});
    auto* f = go->AddComponent<ContentSizeFitter>();
    f->horizontalFit = f->verticalFit = Fit::PreferredSize;
    // The same object goes through three stages: fitter off, object inactive, then both on. The
    // first two must leave the width at 30.
    f->set_enabled(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(go));
    EXPECT_FLOAT_EQ(Size(go).x, 30);
    f->set_enabled(true);
    go->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(go));
    EXPECT_FLOAT_EQ(Size(go).x, 30);
    go->SetActive(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(go));
    // Only now does the fitter act, and four characters at 10 each give 40.
    EXPECT_FLOAT_EQ(Size(go).x, 40);
    // A null rect must be accepted; there is nothing to compare, the call just has to return.
    LayoutRebuilder::ForceRebuildLayoutImmediate(nullptr);
}

}  // namespace
}  // namespace engine
