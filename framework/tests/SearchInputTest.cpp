/*
 * Tests a text field that lists matching options while its text changes, and a dropdown whose
 * arrow follows its list. The fixture builds a small canvas, the field and a list template by
 * hand, and collects picked entries in matched. Tests then set the text or invoke a button's
 * onClick directly, and read the open list, its blocker and its items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/DropdownExtend.h"
#include "framework/ui/SearchInputField.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Screen.h"

namespace {

using namespace framework;

class SearchInputTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(400, 400);
        canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* fieldObj = engine::CreateUIObject("Search", canvas->transform());
        fieldObj->GetComponent<engine::RectTransform>()->set_sizeDelta({200, 40});
        field = fieldObj->AddComponent<SearchInputField>();
        // The template: a list rect (below the field) > content > one button item with a text.
        auto* tpl = engine::CreateUIObject("Template", fieldObj->transform());
        auto* trt = tpl->GetComponent<engine::RectTransform>();
        // Both anchors lie on the field's bottom edge and the pivot is at the top, so the list
        // hangs below. It takes the field's width, as the horizontal size delta is 0, and is 150
        // high.
        trt->set_anchorMin({0, 0});
        trt->set_anchorMax({1, 0});
        trt->set_pivot({0.5f, 1});
        trt->set_sizeDelta({0, 150});
        auto* content = engine::CreateUIObject("Content", tpl->transform());
        auto* crt = content->GetComponent<engine::RectTransform>();
        crt->set_anchorMin({0, 1});
        crt->set_anchorMax({1, 1});
        crt->set_pivot({0.5f, 1});
        crt->set_sizeDelta({0, 30});
        auto* item = engine::CreateUIObject("Item", content->transform());
        auto* irt = item->GetComponent<engine::RectTransform>();
        irt->set_anchorMin({0, 0.5f});
        irt->set_anchorMax({1, 0.5f});
        irt->set_sizeDelta({0, 30});
        item->AddComponent<engine::Image>();
        item->AddComponent<engine::Button>();
        engine::CreateUIObject("Label", item->transform())->AddComponent<engine::Text>();
        tpl->SetActive(false);
        field->m_Template = trt;
        // "CAB" is there to show that case matters: "ab" finds "cabin" and "abc" but not this one.
        field->AddOptions({"cabin", "CAB", "abc"});
        field->onMatched.push_back([this](const std::string& s) { matched.push_back(s); });
        engine::Engine::Tick(0.02f);  // Start subscribes to the text
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        // A missing item becomes "?", so a gap shows up in the comparison instead of being
        // dereferenced.
        for (const auto& i : field->items()) out.push_back(i ? i->gameObject()->name() : "?");
        return out;
    }
    engine::GameObject* canvas = nullptr;
    SearchInputField* field = nullptr;
    std::vector<std::string> matched;
};

TEST_F(SearchInputTest, TypingListsTheOptionsThatContainTheText) {
    field->set_text("ab");
    ASSERT_NE(field->dropdown(), nullptr);
    EXPECT_EQ(field->dropdown()->name(), "Dropdown List");
    EXPECT_NE(field->blocker(), nullptr);
    // The numbers count the matches, not the options: "abc" is the third option but becomes item
    // 1.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Item 0: cabin", "Item 1: abc"}));
    EXPECT_EQ(field->items()[0]->button()->navigation.selectOnDown.get(), field->items()[1]->button());
    field->set_text("zz");  // nothing matches: closed
    EXPECT_EQ(field->dropdown(), nullptr);
    EXPECT_EQ(field->blocker(), nullptr);
    field->set_text("a");
    EXPECT_EQ(Entries().size(), 2u);
    field->set_text("");  // emptied: closed
    EXPECT_EQ(field->dropdown(), nullptr);
}

TEST_F(SearchInputTest, APickFillsTheFieldOnceWithoutSearchingAgain) {
    field->set_text("ab");
    field->items()[1]->button()->onClick.Invoke();
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(matched, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(field->dropdown(), nullptr);
    // These are still the results for "ab". Had the filled-in text started a search, only "abc"
    // would be left.
    EXPECT_EQ(field->matchResults(), (std::vector<std::string>{"cabin", "abc"}));  // not searched for "abc"
    EXPECT_TRUE(field->isFocused());
    engine::Engine::Tick(0.02f);
}

TEST_F(SearchInputTest, AListThatWouldLeaveTheCanvasAtTheBottomOpensAbove) {
    field->set_text("ab");
    auto* list = static_cast<engine::RectTransform*>(field->dropdown()->transform());
    EXPECT_EQ(list->pivot().y, 1);  // below the field, inside the canvas
    // The canvas reaches from -200 to 200. A field 40 high centred at -180 has its bottom edge at
    // -200, so a list below it would lie entirely outside.
    field->GetComponent<engine::RectTransform>()->set_anchoredPosition({0, -180});
    // The text has to change for the list to be placed anew, and the transform is fetched again
    // because the earlier list may be gone.
    field->set_text("abc");
    list = static_cast<engine::RectTransform*>(field->dropdown()->transform());
    // The mirrored placement: the list's bottom edge sits on the field's top edge.
    EXPECT_EQ(list->pivot().y, 0);
    EXPECT_EQ(list->anchorMin().y, 1);
}

TEST_F(SearchInputTest, TheDropdownArrowIsUpsideDownExactlyWhileTheListIsOpen) {
    auto* ddObj = engine::CreateUIObject("Dropdown", canvas->transform());
    auto* dd = ddObj->AddComponent<DropdownExtend>();
    auto* arrow = engine::CreateUIObject("Arrow", ddObj->transform());
    dd->Arrow = arrow;
    // Borrows the search field's template, so no second one has to be built.
    dd->templateRect = field->m_Template.get();
    engine::PointerEventData e;
    // Called directly, so no event system or raycaster is needed to open the list.
    dd->OnPointerClick(e);
    ASSERT_NE(dd->list(), nullptr);
    EXPECT_EQ(arrow->transform()->localScale().y, -1);
    dd->blocker()->GetComponent<engine::Button>()->onClick.Invoke();  // a tap beside the list
    EXPECT_EQ(dd->list(), nullptr);
    EXPECT_EQ(arrow->transform()->localScale().y, 1);
    engine::Engine::Tick(0.02f);
}

}  // namespace
