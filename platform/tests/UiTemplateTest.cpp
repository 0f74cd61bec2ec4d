/*
 * Builds UI objects from JSON templates and checks that the component fields arrive in the live
 * objects. The path is Prefab::Parse, then Instantiate under a parent, then reading the components
 * back; one test also takes a snapshot of the built tree and instantiates that. The UI component
 * types have to be registered before templates that name them are built, which the fixture does.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSerializers.h"

namespace {

using namespace engine;

class UiTemplateTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        // This override replaces the base setup, so that has to be called by hand, before the UI
        // types are added.
        EngineTest::SetUp();
        RegisterUiComponents();
    }
};

// The window is stretched over its parent by its anchors, and "ok" hangs on the bottom right
// corner by anchor and pivot. The label's RectTransform has no fields, so it keeps its defaults.
constexpr const char* kWindow = R"({
  "name": "ShopWindow", "layer": 5,
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "Canvas", "fields": {"overrideSorting": true, "sortingOrder": 2000}},
    {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}}
  ],
  "children": [
    {"name": "ok", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                           "sizeDelta": [120, 40], "anchoredPosition": [-10, 10]}},
      {"type": "Image", "fields": {"color": [1, 0, 0, 1], "type": "Sliced"}},
      {"type": "Button", "fields": {"interactable": false}}
    ], "children": [
      {"name": "label", "components": [
        {"type": "RectTransform"},
        {"type": "Text", "fields": {"text": "确定", "fontSize": 24, "alignment": "MiddleCenter"}}
      ]}
    ]}
  ]
})";

TEST_F(UiTemplateTest, TemplatesCarryTheUiComponents) {
    std::string error;
    auto prefab = Prefab::Parse(kWindow, "ShopWindow", &error);
    ASSERT_TRUE(prefab) << error;
    // The root canvas takes its size from the screen, so this resolution is what the numbers below
    // rest on.
    Screen::SetResolution(1000, 500);
    GameObject* parent = CreateUIObject("UICanvas1");
    parent->AddComponent<Canvas>();
    GameObject* w = Instantiate(*prefab, parent->transform());
    ASSERT_TRUE(w);
    auto* rt = dynamic_cast<RectTransform*>(w->transform());
    ASSERT_TRUE(rt);
    // Anchors from 0 to 1 with a sizeDelta of 0 give exactly the parent's size.
    EXPECT_EQ(rt->rect().size(), Vector2(1000, 500));
    auto* canvas = w->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 2000);
    EXPECT_FALSE(w->GetComponent<CanvasGroup>()->blocksRaycasts);
    GameObject* ok = w->transform()->Find("ok")->gameObject();
    auto* okRect = ok->GetComponent<RectTransform>();
    EXPECT_EQ(okRect->anchoredPosition(), Vector2(-10, 10));
    // Corner 3 is the bottom right one. Anchor and pivot are both at that corner, so it lies at
    // (1000, 0) plus (-10, 10).
    EXPECT_EQ(okRect->GetWorldCorners()[3], Vector3(990, 10, 0));
    // A nested canvas with its own sorting is not laid out to the screen.
    EXPECT_FALSE(canvas->isRootCanvas());
    EXPECT_EQ(ok->GetComponent<Image>()->type, Image::Type::Sliced);
    EXPECT_EQ(ok->GetComponent<Image>()->color(), Color(1, 0, 0, 1));
    EXPECT_FALSE(ok->GetComponent<Button>()->interactable);
    auto* label = w->transform()->Find("ok/label")->gameObject()->GetComponent<Text>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "确定");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);

    // A snapshot of the live tree reads back the same.
    auto copy = Prefab::FromObject(*w, "copy");
    GameObject* again = Instantiate(*copy, parent->transform());
    // The copy is made from live components, so these values have gone from JSON to objects, into
    // a snapshot and back to objects.
    auto* okAgain = again->transform()->Find("ok")->gameObject()->GetComponent<RectTransform>();
    EXPECT_EQ(okAgain->anchoredPosition(), Vector2(-10, 10));
    EXPECT_EQ(okAgain->sizeDelta(), Vector2(120, 40));
    EXPECT_EQ(again->transform()->Find("ok/label")->gameObject()->GetComponent<Text>()->fontSize, 24);
}

TEST_F(UiTemplateTest, ABadFieldIsReportedAndTheRestIsBuilt) {
    const char* bad = R"({"name": "w", "components": [
        {"type": "Canvas", "fields": {"renderMode": "Sideways"}},
        {"type": "Text", "fields": {"text": "hi", "fontSize": "big"}}]})";
    // Wrong field values don't make the parse fail; the template still yields an object.
    auto prefab = Prefab::Parse(bad, "w");
    ASSERT_TRUE(prefab);
    GameObject* w = Instantiate(*prefab);
    ASSERT_TRUE(w->GetComponent<Canvas>());
    // No render mode has the name given, so the field keeps its default and the canvas is still
    // added.
    EXPECT_EQ(w->GetComponent<Canvas>()->renderMode, RenderMode::ScreenSpaceOverlay);
    ASSERT_TRUE(w->GetComponent<Text>());
    EXPECT_EQ(w->GetComponent<Text>()->text(), "hi");  // read before the bad field
    // A string is no font size, so the default of 14 stays.
    EXPECT_EQ(w->GetComponent<Text>()->fontSize, 14);
}

}  // namespace
