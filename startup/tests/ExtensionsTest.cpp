/*
 * Checks the small helpers for transforms, strings, JSON lists and tab tags on objects built in
 * place. The search tests build a tree whose equal names sit at chosen depths, so the node
 * returned reveals the visiting order. The tab test attaches recording triggers to one object and
 * reads the order of calls from a list they share.
 */
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "startup/ext/JsonLists.h"
#include "startup/ext/StringExtension.h"
#include "startup/ext/TransformExtension.h"
#include "startup/ext/UITag.h"

namespace startup {
namespace {

using engine::GameObject;

class ExtensionsTest : public engine::testing::EngineTest {
protected:
    // Children are added in the order of the calls, and the search settles ties between equally
    // deep nodes by that order.
    GameObject* Child(GameObject* parent, const char* name) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

TEST_F(ExtensionsTest, BreadthFirstSearchFindsTheShallowestMatch) {
    // root ─ a ─ b ─ x(deep)      the deep "x" comes first in visit order of depth-first search
    //      └ c ─ x(shallow)
    //      └ root
    auto* root = GameObject::Create("root");
    auto* a = Child(root, "a");
    auto* b = Child(a, "b");
    auto* deep = Child(b, "x");
    auto* c = Child(root, "c");
    auto* shallow = Child(c, "x");
    auto* twin = Child(c, "y");
    // This "y" is two levels below the root, just like twin, but its parent d was added after c,
    // so twin is the expected match.
    Child(Child(root, "d"), "y");
    struct Case {
        engine::Transform* from;
        const char* name;
        engine::Transform* found;
    } cases[] = {
        {root->transform(), "x", shallow->transform()},
        {a->transform(), "x", deep->transform()},
        {root->transform(), "y", twin->transform()},  // equally deep: the earlier parent's
        {root->transform(), "root", nullptr},        // the root is not compared
        {root->transform(), "none", nullptr},
        {nullptr, "x", nullptr},
    };
    for (const auto& t : cases) EXPECT_EQ(BFSearch(t.from, t.name), t.found) << t.name;
    // The typed form returns a component of the node it finds. Node b has a Transform but no
    // UITag, so the second search gives null although the name matches.
    EXPECT_EQ(BFSearch<engine::Transform>(root->transform(), "b"), b->transform());
    EXPECT_EQ(BFSearch<UITag>(root->transform(), "b"), nullptr);
}

TEST(ExtensionsText, RemoveLastCharAndLists) {
    const std::pair<std::string, std::string> cut[] = {{"", ""}, {"a", ""}, {"ab/", "ab"}};
    for (auto& [in, out] : cut) EXPECT_EQ(RemoveLastChar(in), out) << in;
    EXPECT_TRUE(ToList<int32_t>(nullptr).empty());
    EXPECT_EQ(ToList<int32_t>(nlohmann::json::parse(R"(["1","2"])")), (std::vector<int32_t>{1, 2}));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a conversion by way of double
    // would yield ...992 and fail here.
    EXPECT_EQ(ToList<int64_t>(nlohmann::json::parse(R"([9007199254740993, "-4"])")),
              (std::vector<int64_t>{9007199254740993LL, -4}));
    EXPECT_EQ(ToList<float>(nlohmann::json::parse(R"(["1.5", 2])")), (std::vector<float>{1.5f, 2.0f}));
    EXPECT_EQ(ToList<std::string>(nlohmann::json::parse(R"(["a", 3])")), (std::vector<std::string>{"a", "3"}));
    // Text must be a number to its last character, and it must fit the type: 99999999999 is above
    // the int32_t limit of 2147483647. Both failures surface as the same exception type.
    EXPECT_THROW(ToList<int32_t>(nlohmann::json::parse(R"(["1x"])")), std::invalid_argument);
    EXPECT_THROW(ToList<int32_t>(nlohmann::json::parse(R"(["99999999999"])")), std::invalid_argument);
}

// Writes to a list owned by the test, so calls must be set before a toggle reaches the trigger.
struct Recorder : UITagTrigger {
    std::vector<std::string>* calls = nullptr;
    std::string id;
    void OnTriggerToggle() override { calls->push_back("on " + id); }
    void OnResetToggle() override { calls->push_back("off " + id); }
};

TEST_F(ExtensionsTest, TabForwardsToItsTriggersInOrder) {
    std::vector<std::string> calls;
    auto* go = GameObject::Create("tab");
    for (const char* id : {"1", "2", "3"}) {
        auto* r = go->AddComponent<Recorder>();
        r->calls = &calls;
        r->id = id;
    }
    auto* tag = go->AddComponent<UITag>();
    // Removes the middle trigger after the tag was added. The frame that follows lets the removal
    // take effect, and the toggles must then skip "2" and keep the order of the other two.
    engine::Destroy(go->GetComponents<Recorder>()[1]);
    Frames(1);
    tag->TriggerToggle();
    tag->ResetToggle();
    EXPECT_EQ(calls, (std::vector<std::string>{"on 1", "on 3", "off 1", "off 3"}));
}

}  // namespace
}  // namespace startup
