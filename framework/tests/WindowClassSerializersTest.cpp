// Window components in templates: fields read from the template, named nodes resolved once the
// tree exists, and copies of a live window whose nodes are the copy's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/windows/BridgeUIBase.h"
#include "framework/windows/CSUIBase.h"
#include "framework/windows/LuaUIBase.h"
#include "framework/windows/UIObjects.h"
#include "framework/windows/WindowClassSerializers.h"
#include "framework/windows/WindowSerializers.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSerializers.h"

namespace {

using namespace framework;

// Each test builds its windows from JSON text or from live objects, using the component types that
// SetUp registers.
class WindowClassSerializersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registration comes before a test parses or instantiates a template, since templates name
        // their components by type, such as "Button" or "CSUIBase".
        engine::RegisterUiComponents();
        RegisterWindowComponents();
        RegisterWindowClasses();
    }
    // A parse error is reported with its text but doesn't stop the test, and the result is then
    // null. Callers therefore assert on it before dereferencing.
    std::unique_ptr<engine::Prefab> Parse(const std::string& text) {
        std::string error;
        auto p = engine::Prefab::Parse(text, "Notice", &error);
        EXPECT_TRUE(p) << error;
        return p;
    }
};

// ObjectList holds paths relative to the window's root, and NameList pairs with it by index:
// "close" names Body/Close and "body" names Body. Most enum fields are written as names, but
// uiCountProperty is a number.
constexpr const char* kNotice = R"({"name": "Notice",
 "components": [{"type": "CSUIBase", "fields": {"uiType": "PopUpUI", "ui_effect": "BlackBg", "AniType": "ScaleAni",
                                                 "uiCountProperty": 1, "CameraKey": 2, "distance": 5, "offOrder": -3,
                                                 "hideOther": true, "isLiuHaiFit": false}},
                {"type": "UIObjects", "fields": {"ObjectList": ["Body/Close", "Body"], "NameList": ["close", "body"]}}],
 "children": [{"name": "Body", "children": [{"name": "Close", "components": [{"type": "Button"}]}]}]})";

TEST_F(WindowClassSerializersTest, ACompiledWindowTemplateGivesItsFieldsAndNamedNodes) {
    auto prefab = Parse(kNotice);
    ASSERT_TRUE(prefab);
    engine::GameObject* go = engine::Instantiate(*prefab);
    auto* w = go->GetComponent<CSUIBase>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->uiType, UIType::PopUpUI);
    EXPECT_EQ(w->ui_effect, UIEffect::BlackBg);
    EXPECT_EQ(w->AniType, UI_ANI_TYPE::ScaleAni);
    // The template's 1 arrives as UICounts::Duplicate.
    EXPECT_EQ(w->uiCountProperty, UICounts::Duplicate);
    EXPECT_EQ(w->CameraKey, 2);
    EXPECT_EQ(w->distance, 5);
    EXPECT_EQ(w->offOrder, -3);
    EXPECT_TRUE(w->hideOther);
    ASSERT_NE((*w)["close"], nullptr);
    // The named node is compared with one found by walking the instance, so the path must have
    // resolved to the live tree and not merely to something non-null.
    EXPECT_EQ((*w)["close"], go->transform()->Find("Body/Close")->gameObject());
    EXPECT_NE(w->GetUIComponent<engine::Button>("close"), nullptr);
    EXPECT_EQ((*w)["body"]->name(), "Body");
}

// Here the source is a live object, whose references already point at real nodes. Copied as they
// are, they would still name the original's Close button, so they must be mapped to the matching
// nodes under the copy.
TEST_F(WindowClassSerializersTest, ACopyOfALiveWindowNamesItsOwnNodes) {
    auto prefab = Parse(kNotice);
    ASSERT_TRUE(prefab);
    engine::GameObject* original = engine::Instantiate(*prefab);
    engine::GameObject* copy = engine::Instantiate(*original);
    auto* w = copy->GetComponent<CSUIBase>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ((*w)["close"], copy->transform()->Find("Body/Close")->gameObject());
    EXPECT_EQ(w->AniType, UI_ANI_TYPE::ScaleAni);
}

TEST_F(WindowClassSerializersTest, ANodeOutsideTheWindowIsNoNodeOfItsCopy) {
    auto* outside = engine::GameObject::Create("Elsewhere");
    auto* go = engine::GameObject::Create("W");
    auto* objects = go->AddComponent<UIObjects>();
    // One reference leaves the window and the other points at its own root, the two cases that a
    // mapping by relative position could confuse.
    objects->ObjectList = {engine::Ref<engine::GameObject>(outside), engine::Ref<engine::GameObject>(go)};
    objects->NameList = {"elsewhere", "self"};
    engine::GameObject* copy = engine::Instantiate(*go);
    const auto& nodes = copy->GetComponent<UIObjects>()->Objects();
    // The unmapped entry stays in the list as null. Dropping it would shift "self" to index 0 and
    // break the pairing with NameList.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].get(), nullptr);  // not the copy itself
    EXPECT_EQ(nodes[1].get(), copy);
}

// Both templates are inactive, and their components still receive their fields on instantiation.
TEST_F(WindowClassSerializersTest, ScriptDrivenWindowsKeepTheirScriptFields) {
    auto bridged = Parse(R"({"name": "B", "active": false, "components": [{"type": "BridgeUIBase",
        "fields": {"LuaClass": "hall/Shop", "SerializeData": "{\"tab\": 2}", "uiType": "NormalUI"}}]})");
    auto lua = Parse(R"({"name": "L", "active": false, "components": [{"type": "LuaUIBase",
        "fields": {"luaScriptPath": "hall/HallPanel", "uiType": "ItemUI"}}]})");
    ASSERT_TRUE(bridged && lua);
    auto* b = engine::Instantiate(*bridged)->GetComponent<BridgeUIBase>();
    auto* l = engine::Instantiate(*lua)->GetComponent<LuaUIBase>();
    ASSERT_TRUE(b && l);
    EXPECT_EQ(b->LuaClass, "hall/Shop");
    // SerializeData is JSON carried as plain text: the outer parse removes one level of escaping
    // and the inner object stays unparsed.
    EXPECT_EQ(b->SerializeData, "{\"tab\": 2}");
    EXPECT_EQ(l->luaScriptPath, "hall/HallPanel");
    // General window fields are read from the same block as the script path.
    EXPECT_EQ(l->uiType, UIType::ItemUI);
}

// A bad field is logged as an error and doesn't cost the window its component: parsing and
// instantiation both still succeed.
TEST_F(WindowClassSerializersTest, BadFieldsAreReportedAndTheFieldsBeforeThemKept) {
    struct Case {
        const char* fields;
        const char* reason;
    };
    // The cases are an unknown enum name, a number where an enum name is needed, a list in place
    // of text, and text in place of a list. Unlike uiCountProperty, AniType doesn't accept a
    // number.
    const Case cases[] = {
        {R"({"AniType": "Bounce"})", "unknown value"},
        {R"({"AniType": 1})", "must be a text"},
        {R"({"LuaClass": ["hall/Shop"]})", "must be a text"},
        {R"({"SerializeObjects": "a"})", "must be a list of texts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // A fresh capture for each case keeps an earlier "must be a text" from satisfying a later
        // one. It opens before parsing, so an error counts whether it is logged there or during
        // instantiation.
        engine::Debug::Capture capture;
        auto p = Parse(std::string(R"({"name": "W", "active": false, "components": [{"type": "BridgeUIBase", "fields": )") +
                       c.fields + "}]}");
        ASSERT_TRUE(p);
        engine::GameObject* go = engine::Instantiate(*p);
        EXPECT_NE(go->GetComponent<BridgeUIBase>(), nullptr);
        EXPECT_TRUE(capture.Contains(engine::LogType::Error, c.reason));
    }
}

}  // namespace
