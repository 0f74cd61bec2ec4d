/*
 * Turns JSON templates into trees of game objects, and live objects into copies or back into
 * templates, then checks the objects, the log and the error texts that come out. The fixture
 * registers a reader and a writer for two component types before a test and removes them after it,
 * because the registry is one shared instance. A test parses text into a Prefab, instantiates it
 * and looks at the clone. Component readers run during Instantiate, not during Parse, so their
 * failures appear in the log and not in the parse error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;
using nlohmann::json;

// A behaviour with fields; Awake and OnEnable record what they saw.
class Label : public MonoBehaviour {
    ENGINE_COMPONENT(Label, "Label")
public:
    std::string text;
    int size = 0;
    Ref<Object> font;
    // The start value differs from an empty text on purpose: "" here would mean that Awake ran
    // before the fields were read, while this text means that Awake has not run at all.
    std::string seenAtAwake = "(not awake)";
    // Stays 0 for a label that is instantiated disabled, and becomes 1 for an enabled one on an
    // active object.
    int enables = 0;
    void Awake() override { seenAtAwake = text; }
    void OnEnable() override { ++enables; }
};

// A plain component whose reader may fail part way.
class Counter : public Component {
    ENGINE_COMPONENT(Counter, "Counter")
public:
    int value = 0;
    int limit = 0;
};

// A component nobody registered.
class Unregistered : public Component {
    // CopiesOfLiveObjects adds one to a live object to provoke the missing-serialiser error.
    ENGINE_COMPONENT(Unregistered, "Unregistered")
};

// The base class is set up first and torn down last, so the registry is changed while the engine
// environment of the base fixture is in place.
class PrefabTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = ComponentRegistry::Instance();
        // Every key is optional to this reader. The Title node gives just a text, so its size
        // becomes 0, and no exception is thrown as it would be for Counter.
        r.Register<Label>(
            [](Label& l, const json& f, TemplateReadContext& ctx) {
                l.text = f.value("text", std::string());
                l.size = f.value("size", 0);
                l.font = ctx.ResolveAsset(f.value("font", std::string()), nullptr);
            },
            [](const Label& l, json& f, TemplateWriteContext& ctx) {
                f["text"] = l.text;
                f["size"] = l.size;
                // A label without a font gets no "font" key at all. With one, the context supplies
                // the reference that is stored, which is the asset's name in a snapshot.
                if (l.font) f["font"] = ctx.ReferenceTo(l.font.get());
            });
        r.Register<Counter>(
            [](Counter& c, const json& f, TemplateReadContext&) {
                // The order matters: value is assigned before limit is looked up. With {"value":
                // 3} the second lookup throws and the counter is left with value 3 and limit 0;
                // swapping the two lines would leave value at 0 and break the test for failing
                // readers.
                c.value = f.at("value").get<int>();
                c.limit = f.at("limit").get<int>();  // throws when missing: value stays read
            },
            [](const Counter& c, json& f, TemplateWriteContext&) {
                f["value"] = c.value;
                f["limit"] = c.limit;
            });
    }
    void TearDown() override {
        // The names must match those given to ENGINE_COMPONENT, since removal goes by name while
        // registration goes by type.
        ComponentRegistry::Instance().Unregister("Label");
        ComponentRegistry::Instance().Unregister("Counter");
        EngineTest::TearDown();
    }
};

// Four nodes on three levels: Window, its children Title and Hidden, and Deep below Hidden. Title
// carries a disabled label on an active object and Hidden an enabled label on an inactive object,
// so the two ways of being off are tested apart.
const char* kWindow = R"({
  "name": "Window", "layer": 5, "tag": "UI",
  "transform": {"position": [1, 2, 3], "scale": [2, 2, 1], "euler": [0, 0, 90]},
  "components": [{"type": "Label", "fields": {"text": "hello", "size": 24, "font": "Fonts/Main"}}],
  "children": [
    {"name": "Title", "components": [{"type": "Label", "enabled": false, "fields": {"text": "title"}},
                                    {"type": "Counter", "fields": {"value": 7, "limit": 9}}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Label", "fields": {"text": "later"}}],
     "children": [{"name": "Deep"}]}
  ]})";

// Uses EXPECT because ASSERT can't be used in a function that returns a value. On failure the
// parser's message is recorded and a null pointer comes back, so the caller has to stop by itself
// before using it.
std::unique_ptr<Prefab> ParseOrFail(const char* text) {
    std::string error;
    auto p = Prefab::Parse(text, "Window", &error);
    EXPECT_TRUE(p) << error;
    return p;
}

TEST_F(PrefabTest, InstantiatesTheTreeWithFieldsBeforeAwake) {
    auto prefab = ParseOrFail(kWindow);
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->nodeCount(), 4u);
    TextAsset font("Fonts/Main", "");
    // Hands out the address of the local font, which lets the test compare pointers and so prove
    // that the reference was resolved to this very object. Any other reference gives null.
    prefab->SetAssetResolver([&](std::string_view ref, const char*) -> Object* { return ref == "Fonts/Main" ? &font : nullptr; });

    GameObject* w = Instantiate(*prefab);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name(), "Window(Clone)");
    EXPECT_EQ(w->layer, 5);
    EXPECT_EQ(w->tag, "UI");
    EXPECT_TRUE(w->activeSelf());
    EXPECT_EQ(w->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(w->transform()->localScale(), Vector3(2, 2, 1));
    EXPECT_NEAR(w->transform()->localEulerAngles().z, 90, 1e-3);
    auto* label = w->GetComponent<Label>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "hello");
    EXPECT_EQ(label->size, 24);
    EXPECT_EQ(label->font.get(), &font);
    EXPECT_EQ(label->seenAtAwake, "hello") << "fields are read before Awake";
    // Exactly one call is expected: a second one would mean that the clone was switched on, off
    // and on again while it was being built.
    EXPECT_EQ(label->enables, 1);

    ASSERT_EQ(w->transform()->childCount(), 2u);
    GameObject* title = w->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(title->name(), "Title") << "only the root is named a clone";
    EXPECT_FALSE(title->GetComponent<Label>()->enabled());
    // A component that the template disables is attached and filled, but OnEnable must not run for
    // it.
    EXPECT_EQ(title->GetComponent<Label>()->enables, 0);
    EXPECT_EQ(title->GetComponent<Counter>()->value, 7);
    GameObject* hidden = w->transform()->GetChild(1)->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    // Awake waits for the object to become active, yet the component can already be found and
    // read.
    EXPECT_EQ(hidden->GetComponent<Label>()->seenAtAwake, "(not awake)");
    // The path is relative to the window and passes through Hidden, so the search must not skip
    // inactive objects.
    EXPECT_TRUE(w->transform()->Find("Hidden/Deep"));

    // Instantiating leaves the template usable: a second clone is a new object with the same name,
    // not a numbered one.
    GameObject* second = Instantiate(*prefab);
    EXPECT_NE(second, w);
    EXPECT_EQ(second->name(), "Window(Clone)");
}

TEST_F(PrefabTest, InstantiatesUnderAParent) {
    auto prefab = ParseOrFail(kWindow);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->transform()->set_localPosition({10, 0, 0});
    // Without the third argument the template's values are taken as local ones, so the world x is
    // 10 + 1 = 11.
    GameObject* local = Instantiate(*prefab, canvas->transform());
    EXPECT_EQ(local->transform()->parent(), canvas->transform());
    EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 2, 3)) << "local values kept";
    EXPECT_NEAR(local->transform()->position().x, 11, 1e-4);
    // With true the template's position is read as a world position: x stays 1, although the
    // parent stands at 10.
    GameObject* world = Instantiate(*prefab, canvas->transform(), true);
    EXPECT_NEAR(world->transform()->position().x, 1, 1e-4) << "world position kept";

    GameObject* inactive = GameObject::Create("Closed");
    inactive->SetActive(false);
    // The clone is active itself but its parent is not, so Awake is put off until the parent is
    // switched on. The fields were read long before that, which is why Awake then sees "hello".
    GameObject* under = Instantiate(*prefab, inactive->transform());
    EXPECT_EQ(under->GetComponent<Label>()->seenAtAwake, "(not awake)");
    inactive->SetActive(true);
    EXPECT_EQ(under->GetComponent<Label>()->seenAtAwake, "hello");
}

TEST_F(PrefabTest, UnknownComponentsAndFailingReadersAreReported) {
    auto prefab = ParseOrFail(R"({"name": "Root", "children": [{"name": "Child", "components": [
        {"type": "Sparkle", "fields": {"x": 1}},
        {"type": "Counter", "fields": {"value": 3}},
        {"type": "Label", "fields": {"text": "still here", "font": "nowhere"}}]}]})");
    // Capturing starts after the parse, so the messages below come from Instantiate. An unknown
    // component type is therefore no parse error.
    Debug::Capture capture;
    GameObject* root = Instantiate(*prefab);
    ASSERT_TRUE(root);
    GameObject* child = root->transform()->Find("Child")->gameObject();
    // The path in the message uses the template's name for the root, "Root", and not the clone's
    // "Root(Clone)".
    EXPECT_TRUE(capture.Contains(LogType::Error, "unknown component type 'Sparkle' on 'Root/Child'"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "reading the fields of 'Counter' on 'Root/Child' failed"));
    EXPECT_TRUE(capture.Contains(LogType::Warning, "no asset 'nowhere'"));
    // A reader that throws does not remove its component; the counter stays attached, half filled.
    ASSERT_TRUE(child->GetComponent<Counter>());
    EXPECT_EQ(child->GetComponent<Counter>()->value, 3) << "values read before the failure stay";
    EXPECT_EQ(child->GetComponent<Label>()->text, "still here");
    // The unknown type leaves nothing behind, and it does not stop the components listed after it.
    EXPECT_EQ(child->components().size(), 3u) << "transform, counter, label";
}

TEST_F(PrefabTest, MalformedTemplatesAreRefusedWithAReason) {
    // Builds 400 objects, each inside the children of the one before, around a leaf. The brackets
    // balance, so the text is valid JSON and can be refused for its depth alone.
    std::string deep;
    for (int i = 0; i < 400; ++i) deep += R"({"name": "n", "children": [)";
    deep += R"({"name": "leaf"})";
    for (int i = 0; i < 400; ++i) deep += "]}";
    struct Case {
        std::string text;
        // A part of the expected message, not the whole of it, so wording around it may change.
        const char* reason;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"name\": \"a\"", "not valid JSON"},
        {"[]", "JSON object"},
        {R"({"active": true})", "without a \"name\""},
        {R"({"name": 5})", "without a \"name\""},
        {R"({"name": "a", "layer": 32})", "'a': \"layer\" must be 0 to 31"},
        {R"({"name": "a", "layer": 1.5})", "layer"},
        {R"({"name": "a", "active": 1})", "\"active\" must be true or false"},
        {R"({"name": "a", "tag": null})", "tag"},
        {R"({"name": "a", "colour": "red"})", "unknown key \"colour\""},
        {R"({"name": "a", "transform": {"position": [1, 2]}})", "\"position\" is [x, y, z]"},
        {R"({"name": "a", "transform": {"scale": [1, "2", 3]}})", "scale"},
        {R"({"name": "a", "transform": {"rotation": [0, 0, 0]}})", "quaternion"},
        {R"({"name": "a", "transform": {"size": [0, 0, 0]}})", "unknown transform key"},
        {R"({"name": "a", "components": {}})", "\"components\" must be an array"},
        {R"({"name": "a", "components": [{"fields": {}}]})", "needs a \"type\""},
        {R"({"name": "a", "components": [{"type": ""}]})", "needs a \"type\""},
        {R"({"name": "a", "components": [{"type": "Label", "fields": []}]})", "\"fields\" must be an object"},
        {R"({"name": "a", "components": [{"type": "Label", "enabled": "no"}]})", "\"enabled\""},
        {R"({"name": "a", "children": [{"name": "b", "children": [7]}]})", "under 'a/b'"},
        {R"({"name": "a", "children": {}})", "\"children\" must be an array"},
        {deep, "nested deeper"},
    };
    for (auto& c : cases) {
        std::string error;
        // The output is cut to 80 characters because the nested case is more than 10000 characters
        // long.
        EXPECT_FALSE(Prefab::Parse(c.text, "T", &error)) << c.text.substr(0, 80);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 80) << ": " << error;
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the prefix, which names the template.
        EXPECT_EQ(error.rfind("template 'T': ", 0), 0u) << error;
    }
    // One byte over the limit. Blanks would also fail as invalid JSON, so the word "bytes" in the
    // message shows that the size was what caused the refusal.
    std::string over(Prefab::kMaxTextBytes + 1, ' ');
    std::string error;
    EXPECT_FALSE(Prefab::Parse(over, "T", &error));
    EXPECT_NE(error.find("bytes"), std::string::npos) << error;
}

// No time is measured here; a cost growing with the square of the rows would show as a very slow
// run.
TEST_F(PrefabTest, ManyObjectsAtLinearCost) {
    // Wide rather than deep: a window list of 20000 rows.
    std::string text = R"({"name": "List", "children": [)";
    for (int i = 0; i < 20000; ++i) {
        if (i) text += ",";
        // The row includes a limit, since the Counter reader throws without one and 20000 errors
        // would be logged.
        text += R"({"name": "row)" + std::to_string(i) + R"(", "components": [{"type": "Counter", "fields": {"value": )" +
                std::to_string(i) + R"(, "limit": 1}}]})";
    }
    text += "]}";
    auto prefab = Prefab::Parse(text, "List");
    ASSERT_TRUE(prefab);
    // The 20000 rows and the list itself.
    EXPECT_EQ(prefab->nodeCount(), 20001u);
    GameObject* list = Instantiate(*prefab);
    ASSERT_EQ(list->transform()->childCount(), 20000u);
    // The last child holding the last number shows that the children keep the order of the
    // template.
    EXPECT_EQ(list->transform()->GetChild(19999)->gameObject()->GetComponent<Counter>()->value, 19999);
}

TEST_F(PrefabTest, JsonRoundTrip) {
    auto prefab = ParseOrFail(kWindow);
    std::string error;
    auto again = Prefab::Parse(prefab->ToJson(), "Window", &error);
    ASSERT_TRUE(again) << error;
    // The two generated texts are compared with each other and not with kWindow, whose spacing and
    // key order need not survive. Writing, reading and writing again must change nothing.
    EXPECT_EQ(again->ToJson(), prefab->ToJson());
    EXPECT_EQ(again->nodeCount(), 4u);
}

TEST_F(PrefabTest, CopiesOfLiveObjects) {
    TextAsset font("Fonts/Main", "");
    GameObject* original = GameObject::Create("Button");
    original->layer = 3;
    original->transform()->set_localPosition({4, 5, 6});
    auto* label = original->AddComponent<Label>();
    label->text = "OK";
    label->font = &font;
    GameObject* icon = GameObject::Create("Icon", original->transform());
    icon->AddComponent<Counter>()->value = 42;
    icon->SetActive(false);

    GameObject* copy = Instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Button(Clone)");
    EXPECT_EQ(copy->layer, 3);
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(4, 5, 6));
    ASSERT_TRUE(copy->GetComponent<Label>());
    EXPECT_NE(copy->GetComponent<Label>(), label);
    EXPECT_EQ(copy->GetComponent<Label>()->text, "OK");
    EXPECT_EQ(copy->GetComponent<Label>()->font.get(), &font) << "the same asset, not a copy";
    GameObject* copiedIcon = copy->transform()->Find("Icon")->gameObject();
    EXPECT_FALSE(copiedIcon->activeSelf());
    EXPECT_EQ(copiedIcon->GetComponent<Counter>()->value, 42);

    // The source is inactive, so its copy is too. The root of any copy gets the suffix, even when
    // the source was a child elsewhere.
    GameObject* child = Instantiate(*icon, copy->transform());
    EXPECT_EQ(child->name(), "Icon(Clone)");
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(child->transform()->parent(), copy->transform());

    // Added after the copies above, so that their checks run on objects whose components can all
    // be written.
    original->AddComponent<Unregistered>();
    Debug::Capture capture;
    auto snapshot = Prefab::FromObject(*original);
    EXPECT_TRUE(capture.Contains(LogType::Error, "no serialiser for component type 'Unregistered' on 'Button'"));
    // A component without a writer is left out with an error, but its object stays: Button and
    // Icon are still counted.
    EXPECT_EQ(snapshot->nodeCount(), 2u);
    auto parsed = json::parse(snapshot->ToJson());
    // Index 0 is the label, because the transform is not listed among the components of a
    // template.
    EXPECT_EQ(parsed["components"][0]["fields"]["font"], "Fonts/Main") << "assets by name in a snapshot";
}

}  // namespace
