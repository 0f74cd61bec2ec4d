/*
 * Checks that the pointer components survive being written to a template and read back, and that a
 * field of the wrong type is reported. Both tests go through Prefab and Instantiate, so they
 * depend on the registrations made in the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/ui/BGPassEvent.h"
#include "framework/ui/EventForward.h"
#include "framework/ui/GuideBase.h"
#include "framework/ui/PointerSerializers.h"
#include "framework/ui/RectGuide.h"
#include "framework/ui/UIEventListener.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/UiSerializers.h"

namespace {

using namespace engine;
using framework::BGPassEvent;
using framework::EventForward;
using framework::GuideBase;
using framework::RectGuide;
using framework::UIEventListener;

class PointerSerializersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Templates name their components by text, so the types have to be registered before a
        // test writes or instantiates one.
        RegisterUiComponents();
        framework::RegisterPointerComponents();
    }
};

TEST_F(PointerSerializersTest, TemplatesKeepTheFields) {
    GameObject* root = CreateUIObject("Guide");
    root->AddComponent<BGPassEvent>()->NotIncludeStr = "btn_close";
    auto* rect = root->AddComponent<RectGuide>();
    rect->center = {1, 2, 3};
    rect->width = 40;
    rect->height = 20;
    GameObject* child = CreateUIObject("Cell", root->transform());
    child->AddComponent<UIEventListener>();
    child->AddComponent<EventForward>();
    // Sits on a child and has the type GuideBase, while the root carries a RectGuide, so nesting
    // and both types are covered.
    child->AddComponent<GuideBase>()->width = 8;

    // Goes from object to template to JSON text and back, so a field lost in either direction
    // shows up in the copy.
    auto prefab = Prefab::Parse(Prefab::FromObject(*root, "Guide")->ToJson(), "Guide");
    ASSERT_TRUE(prefab);
    GameObject* copy = Instantiate(*prefab);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<BGPassEvent>()->NotIncludeStr, "btn_close");
    const RectGuide* g = copy->GetComponent<RectGuide>();
    EXPECT_EQ(g->center, (Vector3{1, 2, 3}));
    EXPECT_EQ(g->width, 40);
    EXPECT_EQ(g->height, 20);
    GameObject* cell = copy->transform()->GetChild(0)->gameObject();
    EXPECT_TRUE(cell->GetComponent<UIEventListener>());
    EXPECT_TRUE(cell->GetComponent<EventForward>());
    EXPECT_EQ(cell->GetComponent<GuideBase>()->width, 8);
}

TEST_F(PointerSerializersTest, AFieldOfTheWrongTypeIsReported) {
    struct Case {
        const char* name;
        const char* component;
        const char* fields;
        // The error must contain the name of the offending field.
        const char* reason;
    } cases[] = {
        {"text as a number", "BGPassEvent", R"({"NotIncludeStr": 3})", "NotIncludeStr"},
        {"number as a text", "RectGuide", R"({"width": "wide"})", "width"},
        {"point of two", "GuideBase", R"({"center": [1, 2]})", "center"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds for example {"name": "T", "components": [{"type": "RectGuide", "fields":
        // {"width": "wide"}}]}.
        const std::string text = std::string(R"({"name": "T", "components": [{"type": ")") + c.component +
                                 R"(", "fields": )" + c.fields + "}]}";
        auto prefab = Prefab::Parse(text, "T");
        ASSERT_TRUE(prefab);
        Debug::Capture capture;
        // Parsing accepts the text; the field types are checked here. A bad field is logged, yet
        // the object is still created.
        ASSERT_TRUE(Instantiate(*prefab));
        EXPECT_TRUE(capture.Contains(LogType::Error, c.reason));
    }
}

}  // namespace
