/*
 * Runs tweens and sequences frame by frame and checks the values they write, when their callbacks
 * run and when they stop. Creating one is enough to start it; the engine's ticks then advance it,
 * starting with the frame after its creation. A tween ends by finishing, by a kill through its
 * handle or its target, or by the destruction of its target. ActiveCount shows that ended tweens
 * are let go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Tween.h"

namespace {

using namespace engine;
using engine::testing::EngineTest;

constexpr float kFrame = 1.0f / 60;

class TweenTest : public EngineTest {
protected:
    // The dialog pop: 1 -> 1.05 in 0.15 s, then -> 1 in 0.1 s.
    std::shared_ptr<Sequence> Pop(Transform* t, int* completions) {
        // The sequence runs after this returns, so the counter behind the pointer has to outlive
        // it. A count, not a flag, lets the tests see a completion that runs twice.
        auto s = Sequence::Create();
        s->Append(Tween::Scale(t, 1.05f, 0.15f)).Append(Tween::Scale(t, 1.0f, 0.1f));
        s->OnComplete([completions] { ++*completions; });
        return s;
    }
};

TEST_F(TweenTest, FloatTweenFollowsItsEase) {
    struct Case {
        Ease ease;
        float atHalf;
    } cases[] = {{Ease::Linear, 5}, {Tween::kDefaultEase, 7.5f}, {Ease::InQuad, 2.5f}};
    for (const Case& c : cases) {
        float v = 0;
        // The setter writes to v by reference, and v ends with this pass of the loop. The 60
        // frames below finish the tween before that.
        auto t = Tween::Float([&] { return v; }, [&](float x) { v = x; }, 10, 1);
        t->SetEase(c.ease);
        Frames(30, kFrame);
        // Half of the 1 s has passed: linear gives 5, the default 1 - 0.5 x 0.5 = 0.75 of the way,
        // and InQuad 0.5 x 0.5 = 0.25.
        EXPECT_NEAR(v, c.atHalf, 1e-3f);
        Frames(30, kFrame);
        EXPECT_FLOAT_EQ(v, 10);
        EXPECT_TRUE(t->IsComplete());
    }
    EXPECT_EQ(Tween::kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, ScaleSequenceTimingAndCompletion) {
    GameObject* go = GameObject::Create("dialog");
    int done = 0;
    auto s = Pop(go->transform(), &done);
    EXPECT_NEAR(s->Duration(), 0.25f, 1e-6f);
    Frames(9, kFrame);  // 0.15 s: the first step has ended
    EXPECT_NEAR(go->transform()->localScale().x, 1.05f, 1e-5f);
    // 14 frames make about 0.233 s, just short of the end.
    Frames(5, kFrame);
    EXPECT_EQ(done, 0);
    EXPECT_GT(go->transform()->localScale().x, 1.0f);
    Frames(1, kFrame);  // 0.25 s
    EXPECT_EQ(done, 1);
    // Exact equality: the last step has to land on its end value, with no rounding left from the
    // easing.
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
    Frames(10, kFrame);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TimeLeftOverGoesIntoTheNextStepAndAStartWaitsForTheNextFrame) {
    GameObject* go = GameObject::Create("dialog");
    int done = 0;
    Pop(go->transform(), &done);
    Engine::Tick(0.2f);  // past the first step by 0.05 s
    EXPECT_LT(go->transform()->localScale().x, 1.05f);
    EXPECT_GT(go->transform()->localScale().x, 1.0f);
    // The total is now 0.25 s. Had the 0.05 s left over been dropped, the second step would still
    // be halfway.
    Engine::Tick(0.05f);
    EXPECT_EQ(done, 1);

    // Made during a frame, a tween does not move in that frame.
    struct Maker : MonoBehaviour {
        float v = 0;
        bool made = false;
        void Update() override {
            if (made) return;
            made = true;
            Tween::Float([this] { return v; }, [this](float x) { v = x; }, 1, 0.1f)->SetEase(Ease::Linear);
        }
    };
    auto* m = GameObject::Create("maker")->AddComponent<Maker>();
    Engine::Tick(0.05f);
    EXPECT_EQ(m->v, 0);
    Engine::Tick(0.05f);
    // Only the second tick counts: 0.05 s of 0.1 s.
    EXPECT_NEAR(m->v, 0.5f, 1e-4f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    GameObject* go = GameObject::Create("dialog");
    int done = 0;
    auto s = Pop(go->transform(), &done);
    Frames(3, kFrame);
    const float mid = go->transform()->localScale().x;
    s->Kill(false);
    Frames(30, kFrame);
    EXPECT_EQ(done, 0);
    // Killed without completing, the scale stays where the last frame put it.
    EXPECT_EQ(go->transform()->localScale().x, mid);
    EXPECT_FALSE(s->IsActive());

    auto s2 = Pop(go->transform(), &done);
    Frames(3, kFrame);
    s2->Kill(true);
    // The first sequence never completed, so this one call comes from s2, made inside Kill without
    // waiting for a frame.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
    s2->Kill(true);  // once only
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTarget) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto t1 = Tween::Scale(a->transform(), 2, 1);
    int completed = 0;
    auto t2 = Tween::Scale(a->transform(), 3, 1);
    t2->OnComplete([&] { ++completed; });
    auto t3 = Tween::Scale(b->transform(), 2, 1);
    auto seq = Sequence::Create();
    // The target is the object itself, while the scale tweens are found by its transform. The two
    // are separate keys, so killing by transform leaves the sequence alone.
    seq->SetTarget(a);
    EXPECT_EQ(Tween::Kill(a->transform(), true), 2);
    // Both tweens on the transform are completed, but only t2 has a callback.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t1->IsActive());
    EXPECT_TRUE(t3->IsActive());
    EXPECT_TRUE(seq->IsActive());
    EXPECT_EQ(Tween::Kill(a), 1);
    EXPECT_FALSE(seq->IsActive());
    // Null matches nothing, even with t3 still running.
    EXPECT_EQ(Tween::Kill(nullptr), 0);
}

TEST_F(TweenTest, ADestroyedTargetGetsNoValueAndNoCallback) {
    GameObject* go = GameObject::Create("dialog");
    int done = 0;
    int stepped = 0;
    auto s = Pop(go->transform(), &done);
    // Appended after both scale steps, so it would run only if the sequence outlived the object.
    s->AppendCallback([&] { ++stepped; });
    Frames(3, kFrame);
    Destroy(go);
    Frames(30, kFrame);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(stepped, 0);
    EXPECT_FALSE(s->IsActive());
    s->Kill(true);  // nothing left to complete into
    EXPECT_EQ(done, 0);

    // A component named as the target: its destruction ends the float tween too.
    struct Holder : MonoBehaviour {
        float v = 0;
    };
    auto* h = GameObject::Create("holder")->AddComponent<Holder>();
    bool called = false;
    auto t = Tween::Float([h] { return h->v; }, [h](float x) { h->v = x; }, 1, 0.5f);
    // A float tween has only its two functions to go by. Naming the holder as target is what ties
    // the tween to it; otherwise they would go on using h after its destruction.
    t->SetTarget(h).OnComplete([&] { called = true; });
    Frames(2, kFrame);
    DestroyImmediate(h->gameObject());
    Frames(60, kFrame);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, IntervalsCallbacksAndACallbackThatKillsItsSequence) {
    std::vector<int> order;
    auto s = Sequence::Create();
    s->AppendInterval(0.1f).AppendCallback([&] { order.push_back(1); });
    s->AppendCallback([&] {
        order.push_back(2);
        // The test's own s keeps the sequence alive while it is killed from inside its callback.
        s->Kill(false);
    });
    s->AppendCallback([&] { order.push_back(3); });
    s->OnComplete([&] { order.push_back(4); });
    Frames(5, kFrame);
    EXPECT_TRUE(order.empty());
    Frames(2, kFrame);
    // Callbacks take no time, so 1 and 2 run in the same frame once 0.1 s has passed. The kill
    // stops both step 3 and the completion.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    s.reset();
}

}  // namespace
