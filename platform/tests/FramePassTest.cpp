/*
 * Pins down which behaviours a frame calls, in which order, and what happens when the set changes
 * while the pass is running. Actors write their Start and Update calls to a shared log, and a hook
 * inside Update lets a test enable, disable, create or destroy others mid-pass. Most tests run one
 * frame first to get the Start calls out of the way, then compare the log of single frames. The
 * same questions are asked of render hooks, and further tests cover handle blocks and the search
 * for objects by type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"
#include "platform/tests/Numbered.h"

namespace {

using namespace engine;
using engine::testing::Numbered;

std::vector<std::string> g_calls;

// Records its Update; onUpdate lets a test act from inside the pass.
class Actor : public MonoBehaviour {
    ENGINE_COMPONENT(Actor, "Actor")
public:
    std::string label;
    std::function<void()> onUpdate;
    void Start() override { g_calls.push_back(label + ".Start"); }
    // The entry is written before the hook runs, so the log shows the call even when the hook
    // destroys this actor.
    void Update() override {
        g_calls.push_back(label + ".Update");
        if (onUpdate) onUpdate();
    }
};

class OnlyLate : public MonoBehaviour {
public:
    void LateUpdate() override { g_calls.push_back("late"); }
};
class OnlyFixed : public MonoBehaviour {
public:
    void FixedUpdate() override { g_calls.push_back("fixed"); }
};
class Nothing : public MonoBehaviour {};
class InheritsUpdate : public Actor {};
// When the exception leaves Update the behaviour has already been destroyed, yet the engine still
// has to report the error under the class name.
class Doomed : public MonoBehaviour {
    ENGINE_COMPONENT(Doomed, "Doomed")
public:
    void Update() override {
        DestroyImmediate(gameObject());
        throw std::runtime_error("after the end");
    }
};

class FramePassTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
    static Actor* Make(const std::string& label) {
        auto* a = GameObject::Create(label)->AddComponent<Actor>();
        a->label = label;
        return a;
    }
    // Clears the log, runs one frame and returns a copy of what it logged. The first call after
    // Make also contains the Start entries, which is why tests often call it once and ignore the
    // result.
    static std::vector<std::string> Frame() {
        g_calls.clear();
        Engine::Tick(0.01f);
        return g_calls;
    }
};

TEST_F(FramePassTest, DeclaredCallbacksAreReadFromTheClass) {
    // Actor overrides Start as well, but the value is kUpdate alone: Start is not one of the frame
    // callbacks reported here.
    EXPECT_EQ(MonoBehaviour::FrameCallbacksOf<Actor>(), MonoBehaviour::kUpdate);
    // InheritsUpdate declares nothing itself, so an override further up the class chain has to
    // count.
    EXPECT_EQ(MonoBehaviour::FrameCallbacksOf<InheritsUpdate>(), MonoBehaviour::kUpdate);
    EXPECT_EQ(MonoBehaviour::FrameCallbacksOf<OnlyLate>(), MonoBehaviour::kLateUpdate);
    EXPECT_EQ(MonoBehaviour::FrameCallbacksOf<OnlyFixed>(), MonoBehaviour::kFixedUpdate);
    EXPECT_EQ(MonoBehaviour::FrameCallbacksOf<Nothing>(), 0);
    auto* go = GameObject::Create("mix");
    go->AddComponent<OnlyLate>();
    go->AddComponent<OnlyFixed>();
    go->AddComponent<Nothing>();
    Engine::Tick(0.02f);  // one fixed step
    // The fixed step comes before LateUpdate although OnlyLate was added first, and Nothing leaves
    // no entry.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fixed", "late"}));
}

TEST_F(FramePassTest, DisabledAndInactiveBehavioursAreLeftOut) {
    Actor* a = Make("a");
    Actor* b = Make("b");
    Actor* c = Make("c");
    Frame();
    b->set_enabled(false);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update"}));
    c->gameObject()->SetActive(true);
    b->set_enabled(true);  // back in creation order, not in the order they came back
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
    // Off and on again with no frame in between must not move a behind b and c.
    a->set_enabled(false);
    a->set_enabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
}

TEST_F(FramePassTest, EnableAndDisableDuringUpdate) {
    Actor* a = Make("a");
    Actor* b = Make("b");
    Actor* c = Make("c");
    Actor* d = Make("d");
    Frame();
    // a switches later ones off (and one back on) before their turn.
    a->onUpdate = [&] {
        // b is off when its turn comes and is skipped. c goes off and on before its turn and is
        // still called in this same frame.
        b->set_enabled(false);
        c->set_enabled(false);
        c->set_enabled(true);
        // Clearing the hook makes it act in one frame only, so the later frames show just its
        // consequences.
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "c.Update", "d.Update"}));
    // d switches an earlier one off after its turn and b back on: both show from the next frame.
    d->onUpdate = [&] {
        // a has already had its turn, so its entry is in this frame's log and disappears from the
        // next. b's place has passed too, so it has to wait for the next frame.
        a->set_enabled(false);
        b->set_enabled(true);
        d->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "c.Update", "d.Update"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b.Update", "c.Update", "d.Update"}));
    // Back on from inside the pass, after its place: in creation order again next frame.
    c->onUpdate = [&] {
        a->set_enabled(true);
        c->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b.Update", "c.Update", "d.Update"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "d.Update"}));
}

TEST_F(FramePassTest, BehaviourDestroyedDuringUpdate) {
    Actor* a = Make("a");
    Actor* b = Make("b");
    Actor* c = Make("c");
    Actor* d = Make("d");
    // The raw pointers to b and d are no longer usable after the frame, so handles are taken now
    // to ask whether they are gone.
    Ref<Actor> bRef = b;
    Ref<Actor> dRef = d;
    Frame();
    a->onUpdate = [&] {
        DestroyImmediate(b->gameObject());  // gone at once: not called
        Destroy(c->gameObject());           // at the end of the frame: still called
        a->onUpdate = nullptr;
    };
    // Only the component is destroyed here, not its game object, and the pass has to carry on
    // after a behaviour that vanished during its own call.
    d->onUpdate = [&] { DestroyImmediate(d); };  // itself, from inside its own Update
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "c.Update", "d.Update"}));
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(dRef);
    // b and d went during the previous frame and c at its end, leaving a alone.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update"}));
}

TEST_F(FramePassTest, BehaviourThatDestroysItselfAndThrowsIsStillNamedInTheLog) {
    GameObject::Create("d")->AddComponent<Doomed>();
    Make("after");
    // The capture has to be in place before the frame that logs the error.
    Debug::Capture cap;
    // The exception must not stop the pass: the behaviour after the failing one still gets its
    // Start and Update.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"after.Start", "after.Update"}));
    EXPECT_TRUE(cap.Contains(LogType::Error, "Doomed.Update: after the end"));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"after.Update"}));
}

TEST_F(FramePassTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    Actor* a = Make("a");
    Make("b");
    Frame();
    a->onUpdate = [&] {
        Make("new");
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a.Update", "b.Update"}));
    // Start calls come before the frame's updates, so new.Start leads, while new.Update takes its
    // place by creation order at the end.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"new.Start", "a.Update", "b.Update", "new.Update"}));
}

// Render hooks run in place: what a hook does to the list shows from the next hook on, but the
// pass walks only the hooks it began with.
TEST_F(FramePassTest, RenderHooksChangedByAHook) {
    struct Case {
        const char* what;
        // Hook "a" calls this in both frames, so an action must bear being repeated; the first
        // case removes the same id twice.
        std::function<void(std::vector<int>& ids, std::string& ran)> act;  // run by hook "a"
        std::string firstFrame, secondFrame;
    };
    const Case cases[] = {
        {"a hook removed by an earlier one does not run", [](auto& ids, auto&) { Engine::RemoveRenderHook(ids[1]); }, "ac",
         "ac"},
        {"a hook removing itself finishes its call", [](auto& ids, auto& ran) {
             // The text added after the removal shows that the running hook is not cut short: "a!"
             // in the first frame, no a in the second.
             Engine::RemoveRenderHook(ids[0]);
             ran += "!";
         },
         "a!bc", "bc"},
        {"a hook added by a hook runs from the next frame",
         [](auto& ids, auto& ran) {
             // The list has three ids only in the first frame, so the guard adds "d" once instead
             // of once per frame.
             if (ids.size() == 3) ids.push_back(Engine::AddRenderHook([&ran] { ran += "d"; }));
         },
         "abc", "abcd"},
        {"a reset from a hook ends every hook", [](auto&, auto&) { Engine::Reset(); }, "a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hooks refer to the ran and ids of their own round, so those of the previous round
        // must be gone before anything ticks again.
        Engine::Reset();
        std::string ran;
        std::vector<int> ids;
        // Registered first, so ids[0] is "a", ids[1] is "b" and ids[2] is "c"; the actions above
        // rely on these positions.
        ids.push_back(Engine::AddRenderHook([&] {
            ran += "a";
            c.act(ids, ran);
        }));
        ids.push_back(Engine::AddRenderHook([&] { ran += "b"; }));
        ids.push_back(Engine::AddRenderHook([&] { ran += "c"; }));
        Engine::Tick(0.01f);
        EXPECT_EQ(ran, c.firstFrame);
        ran.clear();
        Engine::Tick(0.01f);
        EXPECT_EQ(ran, c.secondFrame);
    }
    // Drops the last round's hooks, whose locals have already ended.
    Engine::Reset();
}

// A behaviour nobody holds a handle to gets no handle block from being disabled or destroyed.
TEST_F(FramePassTest, StoppingTheRoutinesOfABehaviourWithoutHandlesMakesNoHandleBlock) {
    // Held by a raw pointer on purpose, since the test is about a behaviour that has no handles.
    Actor* a = Make("a");
    Frame();
    a->set_enabled(false);
    EXPECT_EQ(a->lifeIfAny(), nullptr);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(a->lifeIfAny(), nullptr);
    a->gameObject()->SetActive(true);
    // The lambda has no captures, so the coroutine does not depend on the temporary closure, which
    // ends with this statement.
    a->StartCoroutine([]() -> Routine { co_return; }());
    EXPECT_NE(a->lifeIfAny(), nullptr);  // a routine is filed under its owner's handle block
}

TEST_F(FramePassTest, ManyBehavioursComeAndGo) {
    // Enough churn that the lists squeeze out their holes and restore the order several times.
    std::vector<Actor*> actors;
    for (int i = 0; i < 200; ++i) actors.push_back(Make(Numbered("x", i)));
    Frame();
    for (int i = 0; i < 200; i += 2) actors[static_cast<size_t>(i)]->set_enabled(false);
    for (int i = 0; i < 200; i += 3) DestroyImmediate(actors[static_cast<size_t>(i)]->gameObject());
    // Visits 198, 194, ... 2, the even indices with remainder 2 modulo 4, from back to front, so
    // they return against creation order. Multiples of 3 are skipped because those actors were
    // destroyed just above.
    for (int i = 198; i >= 0; i -= 4)
        if (i % 3 != 0) actors[static_cast<size_t>(i)]->set_enabled(true);
    std::vector<std::string> want;
    for (int i = 0; i < 200; ++i) {
        // Repeats the three loops as a rule: 1 was never touched and is wanted, 2 went off and
        // came back, 4 stayed off, 6 was destroyed.
        bool alive = i % 3 != 0;
        bool enabled = i % 2 != 0 || i % 4 == 2;
        if (alive && enabled) want.push_back(Numbered("x", i) + ".Update");
    }
    EXPECT_EQ(Frame(), want);
    // A second frame must give the same list, so the restored order has to last.
    EXPECT_EQ(Frame(), want);
}

TEST_F(FramePassTest, FindObjectOfTypeStopsAtTheFirstMatch) {
    for (int i = 0; i < 50; ++i) Make(Numbered("a", i));
    // Static so that the lambda can count without a capture; it is set to zero separately because
    // a static keeps its value if the test is run again in the same process.
    static int visited;
    visited = 0;
    auto matchActor = [](const Component* c) {
        ++visited;
        return dynamic_cast<const Actor*>(c) != nullptr;
    };
    Component* first = FindComponentInScenes(matchActor, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "a0");
    EXPECT_EQ(visited, 2);  // the first object's Transform, then its Actor
    EXPECT_EQ(FindObjectOfType<Actor>()->gameObject()->name(), "a0");
    EXPECT_EQ(FindObjectsOfType<Actor>().size(), 50u);
    EXPECT_EQ(FindObjectOfType<OnlyLate>(), nullptr);
}

}  // namespace
