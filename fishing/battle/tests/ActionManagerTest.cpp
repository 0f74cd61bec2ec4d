/*
 * Drives the action manager through hand-timed passes and checks when actions start, move on,
 * leave or fail. Run only queues an action; the next pass starts it, and later passes step it by
 * their frame time until it is done or stopped or its target is gone. Most tests therefore follow
 * one pattern: run actions on fresh game objects, make one pass to start them, then make passes of
 * known length and read positions, call counts or the manager's own counters. Two small actions
 * that throw and one that counts its steps stand in for real ones.
 */
#include "fishing/battle/actions/GActionManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fishing/battle/actions/GActionMoveBy.h"
#include "fishing/battle/actions/SceneObjectExtension.h"
#include "fishing/battle/actions/StopWhenDestroy.h"
#include "fishing/battle/tests/ActionFixture.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace fishing {
namespace {

class ActionManagerTest : public testing::ActionFixture {};

// StopAllActions does not reach an action that is still queued, so the callback runs in the
// following pass. RunAction also leaves a StopWhenDestroy component on the object, which a plain
// GActionManager::Run is not checked for here.
TEST_F(ActionManagerTest, RunThenStopAllInTheSameFrameStillRuns) {
    auto* go = engine::GameObject::Create("a");
    int calls = 0;
    SceneObjectExtension::RunAction(go, GAction::CallFunc([&] { ++calls; }));
    SceneObjectExtension::StopAllActions(go);
    EXPECT_NE(go->GetComponent<StopWhenDestroy>(), nullptr);
    Pass(0.1f);
    EXPECT_EQ(calls, 1);
}

// Progress comes only from the passes after the first: 0.7 s is ignored, then 0.5 s of a 1 s move
// gives x = 5, and another 0.5 s gives 10. The pass that finishes the action also drops it, and
// the target with it once nothing else runs there.
TEST_F(ActionManagerTest, TimedActionProgressAndDrop) {
    auto* go = engine::GameObject::Create("a");
    auto move = GAction::MoveBy(1, {10, 0});
    GActionManager::Run(go, move);
    Pass(0.7f);
    EXPECT_FLOAT_EQ(T(go)->localPosition().x, 0) << "the first pass shows the start and ignores its dt";
    Pass(0.5f);
    EXPECT_FLOAT_EQ(T(go)->localPosition().x, 5);
    EXPECT_EQ(GActionManager::inst().ActionsOf(go).size(), 1u);
    Pass(0.5f);
    EXPECT_FLOAT_EQ(T(go)->localPosition().x, 10);
    EXPECT_TRUE(GActionManager::inst().ActionsOf(go).empty());
    EXPECT_EQ(GActionManager::inst().TargetCount(), 0u);
}

TEST_F(ActionManagerTest, TwoCallFuncsRunOnceEachAndLeaveTogether) {
    auto* go = engine::GameObject::Create("a");
    std::string order;
    GActionManager::Run(go, GAction::CallFunc([&] { order += "a"; }));
    GActionManager::Run(go, GAction::CallFunc([&] { order += "b"; }));
    Pass(0.1f);
    // The second pass would append to the string again if a finished callback stayed in the list.
    Pass(0.1f);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(GActionManager::inst().TargetCount(), 0u);
}

// Both moves are started by the first pass. After the stop, a is not stepped again and its x stays
// 0, while b covers half of its 10 units in 0.5 s.
TEST_F(ActionManagerTest, StopMarksOnlyThatAction) {
    auto* go = engine::GameObject::Create("a");
    auto a = GAction::MoveBy(1, {10, 0});
    auto b = GAction::MoveBy(1, {0, 10});
    GActionManager::Run(go, a);
    GActionManager::Run(go, b);
    Pass(0.1f);
    SceneObjectExtension::StopAction(go, a);
    Pass(0.5f);
    EXPECT_FLOAT_EQ(T(go)->localPosition().x, 0);
    EXPECT_FLOAT_EQ(T(go)->localPosition().y, 5);
    ASSERT_EQ(GActionManager::inst().ActionsOf(go).size(), 1u);
    EXPECT_EQ(GActionManager::inst().ActionsOf(go)[0], b);
}

// Never finishes, so its step count equals the number of passes in which the manager reached its
// target.
class Counting final : public GAction {
public:
    bool IsDone() const override { return false; }
    void Step(float) override { ++steps; }
    int steps = 0;
};

TEST_F(ActionManagerTest, DestroyedTargetsLeaveInOnePassAndAreNotStepped) {
    std::vector<engine::GameObject*> objects;
    std::vector<std::shared_ptr<Counting>> counters;
    for (int i = 0; i < 50; ++i) {
        objects.push_back(engine::GameObject::Create("o"));
        counters.push_back(std::make_shared<Counting>());
        GActionManager::Run(objects.back(), GAction::MoveBy(10, {1, 0}));
        GActionManager::Run(objects.back(), counters.back());
    }
    Pass(0.1f);
    EXPECT_EQ(GActionManager::inst().TargetCount(), 50u);
    for (int i = 0; i < 50; i += 2) engine::Destroy(objects[i]);
    // Destroy only marks the object until the frame ends, so without this frame the next pass
    // would still find all 50 targets alive.
    Frames(1);  // end of frame: the objects go
    Pass(1.0f);
    EXPECT_EQ(GActionManager::inst().TargetCount(), 25u) << "all dead entries leave in the same pass";
    // The survivors have 1 s of a 10 s move behind them, which is a tenth of one unit. Their
    // counters stand at 2, one step for each pass, and those of the destroyed objects stay at 1.
    for (int i = 1; i < 50; i += 2) EXPECT_NEAR(T(objects[i])->localPosition().x, 0.1f, 1e-5f);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(counters[i]->steps, i % 2 ? 2 : 1) << i;
}

TEST_F(ActionManagerTest, TargetsAreSteppedInStartOrder) {
    std::string order;
    std::vector<engine::GameObject*> objects;
    // The names are deliberately out of alphabetical order, so a container sorted by name would
    // fail the check.
    for (char c : std::string("dcab")) {
        auto* go = engine::GameObject::Create(std::string(1, c));
        objects.push_back(go);
        GActionManager::Run(go, GAction::Sequence({GAction::DelayTime(1), GAction::CallFunc([&order, c] { order += c; })}));
    }
    Pass(0.1f);
    Pass(1.0f);
    EXPECT_EQ(order, "dcab");
}

TEST_F(ActionManagerTest, RunFromACallbackStartsAtTheNextPass) {
    auto* go = engine::GameObject::Create("a");
    int inner = 0;
    // The inner Run happens while the manager is in the middle of a pass. It goes to the pending
    // queue and is not picked up by the pass that is under way.
    GActionManager::Run(go, GAction::CallFunc([&] { GActionManager::Run(go, GAction::CallFunc([&] { ++inner; })); }));
    Pass(0.1f);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(GActionManager::inst().PendingCount(), 1u);
    Pass(0.1f);
    EXPECT_EQ(inner, 1);
}

class Throwing final : public GAction {
public:
    bool IsDone() const override { return false; }
    void Step(float) override {
        ++steps;
        throw std::runtime_error("broken step");
    }
    int steps = 0;
};

// Fails before it is ever stepped. A failed start is logged as a warning, whereas a failed step is
// logged as an error.
class ThrowingStart final : public GAction {
public:
    void StartWithTarget(engine::GameObject*) override { throw std::runtime_error("broken start"); }
};

TEST_F(ActionManagerTest, ThrowingActionsAreLoggedAndOthersGoOn) {
    engine::Debug::Capture capture;
    auto* go = engine::GameObject::Create("a");
    auto bad = std::make_shared<Throwing>();
    int calls = 0;
    GActionManager::Run(go, std::make_shared<ThrowingStart>());
    GActionManager::Run(go, bad);
    // Queued behind both throwing actions on the same object, so it is called only if neither
    // exception ends the pass.
    GActionManager::Run(go, GAction::CallFunc([&] { ++calls; }));
    Pass(0.1f);
    Pass(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bad->steps, 2) << "a throwing action stays and is stepped again";
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, "broken start"));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "GActionManager exception: "));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "broken step"));
}

TEST_F(ActionManagerTest, ClearInsideAPassIsRefused) {
    engine::Debug::Capture capture;
    auto* go = engine::GameObject::Create("a");
    // The callback runs inside Update, where clearing would pull the lists from under the running
    // loop. ClearAll logs an error there instead, and a null target for Run is rejected with an
    // exception.
    GActionManager::Run(go, GAction::CallFunc([] { GActionManager::ClearAll(); }));
    Pass(0.1f);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "inside a pass"));
    EXPECT_THROW(GActionManager::Run(nullptr, GAction::Show()), std::invalid_argument);
}

}  // namespace
}  // namespace fishing
