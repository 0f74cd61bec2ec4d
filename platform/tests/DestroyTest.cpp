/*
 * Drives deferred and immediate destruction of game objects and checks what survives, in which
 * order the teardown callbacks come, and how often they run. A recording component appends the
 * object's name and the callback's name to one shared log, then runs an optional hook through
 * which a test can destroy further objects from inside the teardown. Deferred destroys take effect
 * when the test ticks or advances the engine, and Ref handles turn false once their object is
 * gone. The log is emptied in SetUp, and tests that reuse a name or compare the whole log clear it
 * again on the way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/testing/EngineTest.h"
#include "platform/tests/Numbered.h"

namespace {

using namespace engine;
using engine::testing::Numbered;

std::vector<std::string> g_log;

// Each teardown callback logs before it runs its hook. Whatever a hook destroys is therefore
// logged after the callback that caused it, which lets a test read nesting from the order of
// entries.
class Recorder : public MonoBehaviour {
    ENGINE_COMPONENT(Recorder, "Recorder")
public:
    std::function<void()> onAwake, onDisable, onDestroy;
    void Awake() override {
        if (onAwake) onAwake();
    }
    void OnDisable() override {
        g_log.push_back(gameObject()->name() + ".OnDisable");
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        g_log.push_back(gameObject()->name() + ".OnDestroy");
        if (onDestroy) onDestroy();
    }
};

class DestroyTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
    }
    static GameObject* Make(const std::string& name, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->AddComponent<Recorder>();
        return go;
    }
    static std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (auto* go : objects) out.push_back(go->name());
        return out;
    }
};

TEST_F(DestroyTest, ManyDestroysInOneFrameKeepCallOrderAndSiblingOrder) {
    const int n = 300;
    GameObject* parent = GameObject::Create("parent");
    std::vector<GameObject*> children, roots;
    for (int i = 0; i < n; ++i) children.push_back(Make(Numbered("c", i), parent->transform()));
    for (int i = 0; i < n; ++i) roots.push_back(Make(Numbered("r", i)));
    // The parent is itself a root and was created before the r objects, so it heads the expected
    // root list.
    std::vector<std::string> wantDestroyed, wantChildren, wantRoots{"parent"};
    // i runs from 299 down to 0, so the first pair is c297 and r297 and the last c0 and r0: 200
    // destroys, alternating between the two lists.
    for (int i = n - 1; i >= 0; --i)  // destroyed back to front, one in three
        if (i % 3 == 0) {
            Destroy(children[static_cast<size_t>(i)]);
            Destroy(roots[static_cast<size_t>(i)]);
            wantDestroyed.push_back(Numbered("c", i) + ".OnDestroy");
            wantDestroyed.push_back(Numbered("r", i) + ".OnDestroy");
        }
    // Survivors are collected front to back, because removals must not disturb sibling order even
    // though they were requested in reverse.
    for (int i = 0; i < n; ++i)
        if (i % 3 != 0) {
            wantChildren.push_back(Numbered("c", i));
            wantRoots.push_back(Numbered("r", i));
        }
    Engine::Tick(0.01f);
    // Only the order of OnDestroy is under test here, so the OnDisable entries are dropped before
    // the comparison.
    std::erase_if(g_log, [](const std::string& s) { return s.ends_with(".OnDisable"); });
    EXPECT_EQ(g_log, wantDestroyed);
    std::vector<std::string> gotChildren;
    for (size_t i = 0; i < parent->transform()->childCount(); ++i) {
        Transform* t = parent->transform()->GetChild(i);
        gotChildren.push_back(t->gameObject()->name());
        // Indices must close up over the gaps: c4 had index 4 and ends at 2, behind c1 and c2.
        EXPECT_EQ(t->GetSiblingIndex(), static_cast<int>(i));
    }
    EXPECT_EQ(gotChildren, wantChildren);
    EXPECT_EQ(Names(SceneManager::GetActiveScene().GetRootGameObjects()), wantRoots);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), wantRoots.size());
}

TEST_F(DestroyTest, DestroyCalledTwiceKeepsTheEarlierTime) {
    struct Case {
        const char* name;
        // The earlier of the two due times wins, whichever call came first. With 0.35 and 0.8 the
        // object outlives the ticks to 0.1, 0.2 and 0.3 and goes in the fourth, at 0.4.
        float firstDelay, secondDelay;
        int framesAlive;  // frames of 0.1 s after which the object is still there
    } cases[] = {
        {"delayed, then now", 1.0f, 0.0f, 0},
        {"now, then delayed", 0.0f, 5.0f, 0},
        {"two delays", 0.35f, 0.8f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<GameObject> go = Make("o");
        Destroy(go.get(), c.firstDelay);
        Destroy(go.get(), c.secondDelay);
        for (int f = 0; f < c.framesAlive; ++f) {
            Engine::Tick(0.1f);
            EXPECT_TRUE(go) << "frame " << f;
        }
        Engine::Tick(0.1f);
        EXPECT_FALSE(go);
        // Two requests for one object must still give a single OnDestroy.
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "o.OnDestroy"), 1);
        // Each case names its object "o", so entries left from one case would be counted in the
        // next.
        g_log.clear();
    }
}

TEST_F(DestroyTest, ObjectThatDiesBeforeItsDestroyIsDueLeavesNothingBehind) {
    GameObject* parent = GameObject::Create("parent");
    Ref<GameObject> child = Make("child", parent->transform());
    Ref<GameObject> self = Make("self");
    Destroy(child.get(), 0.5f);
    // Unlike the child, self is destroyed directly while its own request is still pending.
    Destroy(self.get());
    DestroyImmediate(parent);  // the child dies with it, before its own Destroy is due
    DestroyImmediate(self.get());
    EXPECT_FALSE(child);
    EXPECT_FALSE(self);
    Ref<GameObject> later = Make("later");
    Destroy(later.get(), 0.2f);
    // One second passes both the child's 0.5 and the 0.2 of later, so the dead child's request
    // falls due along with a live one and must not add a second OnDestroy.
    Engine::Advance(1.0);
    EXPECT_FALSE(later);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child.OnDestroy"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "later.OnDestroy"), 1);
}

TEST_F(DestroyTest, DestroyFromOnDestroyRunsInTheSamePass) {
    Ref<GameObject> a = Make("a");
    Ref<GameObject> b = Make("b");
    Ref<GameObject> c = Make("c");
    // a's teardown asks for b without a delay, which the running pass must still pick up. b's
    // teardown asks for c with a delay of 10, so c outlives the tick.
    a->GetComponent<Recorder>()->onDestroy = [&] { Destroy(b.get()); };
    b->GetComponent<Recorder>()->onDestroy = [&] { Destroy(c.get(), 10); };
    Destroy(a.get());
    Engine::Tick(0.01f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
}

TEST_F(DestroyTest, CallbacksThatDestroyWhatIsBeingTornDown) {
    // A child's OnDisable destroys its parent while the child itself is being destroyed.
    {
        GameObject* parent = Make("parent");
        GameObject* child = Make("child", parent->transform());
        Ref<GameObject> parentRef = parent, childRef = child;
        // Destroying the parent reaches the child a second time while its first teardown is still
        // running, yet each of the two may log OnDestroy only once.
        child->GetComponent<Recorder>()->onDisable = [parent] { DestroyImmediate(parent); };
        DestroyImmediate(child);
        EXPECT_FALSE(parentRef);
        EXPECT_FALSE(childRef);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "parent.OnDestroy"), 1);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child.OnDestroy"), 1);
    }
    // A behaviour destroys its own object from Awake.
    {
        // The object is created bare so that a handle exists before AddComponent runs Awake, which
        // destroys it. The pointer AddComponent returns is left unused, since the component is
        // gone by then.
        GameObject* go = GameObject::Create("selfish");
        Ref<GameObject> ref = go;
        struct Selfish : MonoBehaviour {
            void Awake() override { DestroyImmediate(gameObject()); }
            void OnEnable() override { ADD_FAILURE() << "enabled after its object was destroyed"; }
        };
        go->AddComponent<Selfish>();
        EXPECT_FALSE(ref);
    }
    // Deactivating a parent whose first child destroys the second one from OnDisable: the walk
    // goes on to the third.
    {
        GameObject* parent = GameObject::Create("p");
        GameObject* c0 = Make("c0", parent->transform());
        GameObject* c1 = Make("c1", parent->transform());
        Make("c2", parent->transform());
        c0->GetComponent<Recorder>()->onDisable = [c1] { DestroyImmediate(c1); };
        g_log.clear();
        parent->SetActive(false);
        // Both c1 entries sit between those of c0 and c2 because c1 is torn down inside c0's hook.
        // The parent carries no Recorder and logs nothing.
        EXPECT_EQ(g_log, (std::vector<std::string>{"c0.OnDisable", "c1.OnDisable", "c1.OnDestroy", "c2.OnDisable"}));
        EXPECT_EQ(parent->transform()->childCount(), 2u);
    }
}

}  // namespace
