/*
 * Checks actions that are built from other actions: sequences, spawns, repeats and their clones. A
 * composite hands its elapsed time on to its children, so the tests look at the places where one
 * child ends and the next begins, including steps long enough to cross several of them. The first
 * pass only starts a timed action, so the sums below count time from the second pass on.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "fishing/battle/actions/GActionRepeat.h"
#include "fishing/battle/actions/GActionSequence.h"
#include "fishing/battle/tests/ActionFixture.h"
#include "platform/core/Engine.h"
#include "platform/ui/SpriteRenderer.h"

namespace fishing {
namespace {

class CompositeActionsTest : public testing::ActionFixture {
protected:
    // The angle is read back within one turn, so 450 degrees shows as 90.
    static float Z(engine::GameObject* go) { return go->transform()->localEulerAngles().z; }
    size_t Running(engine::GameObject* go) { return GActionManager::inst().ActionsOf(go).size(); }
};

TEST_F(CompositeActionsTest, DelayThenCallOnce) {
    auto* go = engine::GameObject::Create("a");
    int calls = 0;
    GActionManager::Run(go, GAction::Sequence({GAction::DelayTime(1), GAction::CallFunc([&] { ++calls; })}));
    Pass(0.1f);
    // Three passes of 0.3 s make 0.9 s, just short of the delay; the next 0.1 s completes it and
    // triggers the call.
    Passes(3, 0.3f);
    EXPECT_EQ(calls, 0);
    Pass(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Running(go), 0u);
    Passes(3, 0.3f);
    EXPECT_EQ(calls, 1);
}

TEST_F(CompositeActionsTest, TwoCallsInTheFirstPassInOrder) {
    auto* go = engine::GameObject::Create("a");
    std::string order;
    GActionManager::Run(go, GAction::Sequence({GAction::CallFunc([&] { order += "a"; }),
                                               GAction::CallFunc([&] { order += "b"; })}));
    Pass(0.1f);
    EXPECT_EQ(order, "ab");
    Passes(3, 0.1f);
    EXPECT_EQ(order, "ab");

    // A third folds into the outer pair, whose second half comes due at the next pass.
    auto* go3 = engine::GameObject::Create("b");
    order.clear();
    GActionManager::Run(go3, GAction::Sequence({GAction::CallFunc([&] { order += "a"; }),
                                                GAction::CallFunc([&] { order += "b"; }),
                                                GAction::CallFunc([&] { order += "c"; })}));
    Pass(0.1f);
    EXPECT_EQ(order, "ab");
    Passes(3, 0.1f);
    EXPECT_EQ(order, "abc");
}

// The whole sequence lasts 1.2 s and one step of 5 s jumps over all of it. Children that were
// skipped must still be started and brought to their end: both moves land on their full distance
// and both callbacks run once.
TEST_F(CompositeActionsTest, LargeStepSkipsAWholeChild) {
    auto* go = engine::GameObject::Create("a");
    int calls = 0;
    GActionManager::Run(go, GAction::Sequence({GAction::MoveBy(0.2f, {5, 0}), GAction::CallFunc([&] { ++calls; }),
                                               GAction::MoveBy(1, {0, 4}), GAction::CallFunc([&] { ++calls; })}));
    Pass(0.1f);
    Pass(5);
    EXPECT_FLOAT_EQ(T(go)->localPosition().x, 5);
    EXPECT_FLOAT_EQ(T(go)->localPosition().y, 4);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Running(go), 0u);
}

// The repeat lasts 100 x 3 = 300 s against 0.4 s for the scale, so the spawn lasts 300 s. After
// 0.5 + 1.0 s the rotation stands at 1.5 x 60 = 90 degrees, while the finished scale keeps its end
// value.
TEST_F(CompositeActionsTest, SpawnLastsAsLongAsItsLongerChild) {
    auto* go = engine::GameObject::Create("mark");
    T(go)->set_localScale({10, 10, 10});
    auto spawn = GAction::Spawn({GAction::ScaleTo(0.4f, 1, 1, 1), GAction::Repeat(GAction::RotateBy(3, 180), 100)});
    EXPECT_FLOAT_EQ(spawn->duration, 300);
    Start(go, spawn);
    Pass(0.5f);
    EXPECT_EQ(T(go)->localScale(), engine::Vector3(1, 1, 1));
    Pass(1.0f);
    EXPECT_EQ(T(go)->localScale(), engine::Vector3(1, 1, 1)) << "the scale holds";
    EXPECT_NEAR(Z(go), 90, 0.05f);
    EXPECT_EQ(Running(go), 1u);
}

TEST_F(CompositeActionsTest, RepeatTimedAction) {
    auto* go = engine::GameObject::Create("a");
    auto repeat = GAction::Repeat(GAction::RotateBy(1, 90), 3);
    Start(go, repeat);
    // 179 frames are about 2.98 s, so the repeat is still running. Two more frames pass the 3 s
    // mark with one to spare for rounding, and the angle is 3 x 90.
    for (int i = 0; i < 179; ++i) Pass(1.0f / 60);
    EXPECT_EQ(Running(go), 1u);
    Passes(2, 1.0f / 60);
    EXPECT_NEAR(Z(go), 270, 1e-2f);
    EXPECT_EQ(Running(go), 0u);
}

// For an instant child the stored count is one lower than the count asked for, so 3 gives two
// calls and 1 gives none. A count of 0 must stay 0 and not wrap round, as the type is unsigned.
TEST_F(CompositeActionsTest, RepeatOfAnInstantActionCallsOneTimeFewer) {
    struct Case {
        uint32_t times;
        int calls;
    } cases[] = {{3, 2}, {1, 0}, {0, 0}};
    for (const auto& c : cases) {
        auto* go = engine::GameObject::Create("a");
        int calls = 0;
        GActionManager::Run(go, GAction::Repeat(GAction::CallFunc([&] { ++calls; }), c.times));
        Passes(3, 0.1f);
        EXPECT_EQ(calls, c.calls) << c.times;
        EXPECT_EQ(Running(go), 0u) << c.times;
    }
}

TEST_F(CompositeActionsTest, RepeatForeverCarriesTheOvershoot) {
    auto* go = engine::GameObject::Create("lock");
    Start(go, GAction::RepeatForever(GAction::RotateBy(3, 180)));
    Pass(1);
    EXPECT_NEAR(Z(go), 60, 1e-3f) << "60 degrees a second";
    Pass(2.5f);  // 3.5 s: the second run has 0.5 s behind it already
    EXPECT_NEAR(Z(go), 210, 1e-2f);
    // 10.5 s in one step: the finished run ends at 360, the whole runs inside the step are
    // dropped and only the remainder (1.5 s) carries into the next run.
    Pass(7);
    EXPECT_NEAR(Z(go), 90, 1e-2f);
    EXPECT_EQ(Running(go), 1u);
    EXPECT_THROW(GAction::RepeatForever(GAction::Show()), std::invalid_argument);
    EXPECT_THROW(GAction::Sequence({}), std::invalid_argument);
}

// The target is destroyed at once, from inside its own sequence. The step must stop there and not
// touch the object again: the later callback is never reached and the target leaves the manager.
TEST_F(CompositeActionsTest, TargetDestroyedMidSequence) {
    auto* go = engine::GameObject::Create("a");
    int after = 0;
    GActionManager::Run(go, GAction::Sequence({GAction::DelayTime(0.5f),
                                               GAction::CallFunc([go] { engine::DestroyImmediate(go); }),
                                               GAction::MoveBy(1, {1, 0}), GAction::CallFunc([&] { ++after; })}));
    Pass(0.1f);
    Pass(0.6f);
    Pass(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(GActionManager::inst().TargetCount(), 0u);
}

TEST_F(CompositeActionsTest, RemoveSelfAndFlips) {
    auto* go = engine::GameObject::Create("a");
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    GActionManager::Run(go, GAction::Sequence({GAction::FlipX(), GAction::FlipY(), GAction::Hide()}));
    // Three instant actions need two passes, because the third sits in the outer pair.
    Passes(2, 0.1f);
    EXPECT_TRUE(sr->flipX);
    EXPECT_TRUE(sr->flipY);
    EXPECT_FALSE(go->activeSelf());
    GActionManager::Run(go, GAction::Sequence({GAction::Show(), GAction::RemoveSelf()}));
    Pass(0.1f);
    EXPECT_TRUE(go->activeSelf());
    // RemoveSelf takes effect at the end of the frame, so the object can still be read after the
    // pass. The Ref turns false once the object is gone, where the raw pointer would dangle.
    engine::Ref<engine::GameObject> ref(go);
    Frames(1);
    EXPECT_FALSE(ref);
    Pass(0.1f);
    EXPECT_EQ(GActionManager::inst().TargetCount(), 0u);

    auto* bare = engine::GameObject::Create("b");
    GActionManager::Run(bare, GAction::FlipX());
    Pass(0.1f);  // no sprite renderer: nothing happens
}

// The clone keeps its own progress and target. Starting b also moves a on by 0.5 s, since a pass
// steps all targets, yet both reach their full distance.
TEST_F(CompositeActionsTest, ClonesRunIndependently) {
    auto seq = GAction::Sequence({GAction::MoveBy(1, {2, 0}), GAction::RotateBy(1, 90)});
    auto copy = seq->Clone();
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    Start(a, seq);
    Start(b, copy);
    Passes(2, 1);
    EXPECT_FLOAT_EQ(T(a)->localPosition().x, 2);
    EXPECT_FLOAT_EQ(T(b)->localPosition().x, 2);
    EXPECT_NEAR(Z(b), 90, 1e-3f);
    auto rep = GAction::Repeat(GAction::CallFunc([] {}), 4)->Clone();
    // Shows the lowered count of an instant child directly: 4 is stored as 3, and Clone must not
    // lower it again.
    EXPECT_EQ(std::static_pointer_cast<GActionRepeat>(rep)->_times, 3u);
}

}  // namespace
}  // namespace fishing
