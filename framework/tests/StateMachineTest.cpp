/*
 * Runs a state machine whose owner, a small Game, carries a log that the test states write to, so
 * a case can compare the whole order of hook calls. States are registered under integer keys
 * first; ChangeState then asks the target, leaves the current state and enters the target.
 * Failures come out in the error log and are not thrown, so a Capture is opened before the call
 * that should report one. Object pools are checked at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/fsm/StateMachine.h"
#include "framework/logging/MJDebug.h"
#include "framework/pool/ObjectPool.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace framework;
using engine::Debug;
using engine::LogType;
using engine::Value;

struct Game {
    std::vector<std::string> log;
};

class LoadingState : public State<Game> {
public:
    bool allow = true;
    // Writes its entry before answering, so a refused change leaves a .Check line in the log as
    // well.
    bool PreEnterCheck(const Value&) override {
        _owner->log.push_back(Name() + ".Check");
        return allow;
    }
    void OnEnter(const Value&) override { _owner->log.push_back(Name() + ".Enter"); }
    void Update() override { _owner->log.push_back(Name() + ".Update"); }
    void OnExit(const Value&) override { _owner->log.push_back(Name() + ".Exit"); }
    void Fire(int i) { DispatchEvent(i); }
    // Virtual, so that the inherited hooks log under the derived class's name.
    virtual std::string Name() { return "Loading"; }
};

class HallState : public LoadingState {
    std::string Name() override { return "Hall"; }
};

class ThrowingState : public LoadingState {
    void OnEnter(const Value&) override { throw std::runtime_error("enter failed"); }
};

class StateMachineTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MJDebug::Reset();
        MJDebug::IsOutputConsole = true;
    }
    void TearDown() override {
        MJDebug::Reset();
        EngineTest::TearDown();
    }
    // Declared before the machine, which is given its address, and therefore destroyed after it.
    Game game;
    StateMachine<Game> fsm{&game};
};

TEST_F(StateMachineTest, UnregisteredKeyLogsAndChangesNothing) {
    Debug::Capture cap;
    fsm.ChangeState(7);
    EXPECT_TRUE(cap.Contains(LogType::Error, "Try to change to unregisted state [7]"));
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    EXPECT_EQ(fsm.PreviousState(), nullptr);
}

TEST_F(StateMachineTest, FirstChangeChecksAndEntersThenRaisesTheEvent) {
    auto loading = std::make_shared<LoadingState>();
    fsm.RegistState(loading, 1);
    std::vector<std::pair<State<Game>*, State<Game>*>> changes;
    fsm.StateChangeEvent.Subscribe([&](State<Game>* n, State<Game>* o, Game* owner) {
        EXPECT_EQ(owner, &game);
        changes.emplace_back(n, o);
    });
    fsm.ChangeState(1);
    EXPECT_EQ(game.log, (std::vector<std::string>{"Loading.Check", "Loading.Enter"}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, loading.get());
    EXPECT_EQ(changes[0].second, nullptr);
}

TEST_F(StateMachineTest, RefusalLogsOnlyWithACurrentState) {
    auto loading = std::make_shared<LoadingState>();
    auto hall = std::make_shared<HallState>();
    hall->allow = false;
    fsm.RegistState(loading, 1);
    fsm.RegistState(hall, 4);
    Debug::Capture cap;
    // No state is current yet, so this refusal is silent; the same refusal after key 1 has been
    // entered logs an error and leaves LoadingState current.
    fsm.ChangeState(4);
    EXPECT_EQ(cap.Count(LogType::Error), 0u);
    fsm.ChangeState(1);
    fsm.ChangeState(4);
    EXPECT_TRUE(cap.Contains(LogType::Error, "[LoadingState] Change To [HallState] Failed"));
    EXPECT_EQ(fsm.CurrentState(), loading.get());
    hall->allow = true;
    // Drops the four entries of the calls above, so the next comparison sees a single change.
    game.log.clear();
    fsm.ChangeState(4);
    // The target is asked before the current state leaves; the other way round, a refusal would
    // leave the machine with a state that has already exited.
    EXPECT_EQ(game.log, (std::vector<std::string>{"Hall.Check", "Loading.Exit", "Hall.Enter"}));
    EXPECT_EQ(fsm.PreviousState(), loading.get());
}

TEST_F(StateMachineTest, ErrorsInAChangeAreCaughtAndLogged) {
    fsm.RegistState(std::make_shared<ThrowingState>(), 2);
    Debug::Capture cap;
    fsm.ChangeState(2);
    EXPECT_TRUE(cap.Contains(LogType::Error, "enter failed"));
    EXPECT_NE(fsm.CurrentState(), nullptr);  // fields keep what the change had set
}

TEST_F(StateMachineTest, RevertResetAndClassComparison) {
    std::vector<std::pair<State<Game>*, State<Game>*>> changes;
    fsm.StateChangeEvent.Subscribe([&](State<Game>* n, State<Game>* o, Game*) { changes.emplace_back(n, o); });
    // With no state entered yet, a revert still raises the event, with null for both new and old.
    fsm.revertToPreviouState();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, nullptr);
    EXPECT_EQ(changes[0].second, nullptr);

    auto a = std::make_shared<LoadingState>();
    auto b = std::make_shared<LoadingState>();
    fsm.RegistState(a, 1);
    fsm.RegistState(b, 2);
    fsm.RegistState(std::make_shared<HallState>(), 4);
    fsm.ChangeState(1);
    EXPECT_TRUE(fsm.IsInState(1));
    EXPECT_TRUE(fsm.IsInState(2));  // classes are compared, not objects
    EXPECT_FALSE(fsm.IsInState(4));
    EXPECT_FALSE(fsm.IsInState(9));
    fsm.FrameUpdate();
    EXPECT_EQ(game.log.back(), "Loading.Update");
    // The current state moves to previous and no state is current afterwards, so IsInState is
    // false even for key 1.
    fsm.ResetState();
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    EXPECT_EQ(fsm.PreviousState(), a.get());
    EXPECT_FALSE(fsm.IsInState(1));
}

TEST_F(StateMachineTest, NumberedEventsAreForwarded) {
    auto a = std::make_shared<LoadingState>();
    fsm.RegistState(a, 1);
    std::vector<int> got;
    fsm.StateEvent.Subscribe([&](int i) { got.push_back(i); });
    a->Fire(3);
    fsm.RegistState(a, 2);  // registered twice: forwards twice
    a->Fire(5);
    EXPECT_EQ(got, (std::vector<int>{3, 5, 5}));
}

TEST_F(StateMachineTest, AMachineDestroyedBeforeItsStatesLeavesNoForwarding) {
    auto shared = std::make_shared<LoadingState>();
    auto replaced = std::make_shared<HallState>();
    int got = 0;
    {
        Game other;
        StateMachine<Game> shortLived(&other);
        shortLived.RegistState(replaced, 1);
        shortLived.RegistState(shared, 1);  // the replaced state stays subscribed meanwhile
        shortLived.RegistState(shared, 2);
        shortLived.StateEvent.Subscribe([&](int) { ++got; });
        // One event counts twice, since shared is registered under keys 1 and 2.
        shared->Fire(1);
        EXPECT_EQ(got, 2);
    }
    // The states live on; their events must not reach the dead machine.
    EXPECT_FALSE(shared->StateEvent.HasReceivers());
    EXPECT_FALSE(replaced->StateEvent.HasReceivers());
    shared->Fire(2);
    EXPECT_EQ(got, 2);
}

TEST_F(StateMachineTest, PoolsClearReturnedContainersAndCatchDoubleRelease) {
    auto* list = ListPool<std::string>::Get();
    list->assign({"a", "b", "c"});
    ListPool<std::string>::Release(list);
    auto* again = ListPool<std::string>::Get();
    // Getting the same list back matters: only then does the empty check below prove that the pool
    // cleared it.
    EXPECT_EQ(again, list);
    EXPECT_TRUE(again->empty());
    ListPool<std::string>::Release(again);

    ObjectPool<int> pool;
    int* a = pool.Get();
    int* b = pool.Get();
    Debug::Capture cap;
    pool.Release(a);
    pool.Release(b);
    pool.Release(a);  // A, B, A: caught although A is not on top
    EXPECT_TRUE(cap.Contains(LogType::Error, "Internal error. Trying to destroy object that is already released to pool."));
    // The refused third release is not counted: a and b are the two waiting objects.
    EXPECT_EQ(pool.countInactive(), 2);
    int* x = pool.Get();
    int* y = pool.Get();
    EXPECT_NE(x, y);  // never the same object twice
    // Both calls to Get reuse a waiting object, so the total stays at 2, and with none left
    // waiting 2 - 0 = 2 are in use.
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);

    auto* set = HashSetPool<int>::Get();
    set->insert(4);
    HashSetPool<int>::Release(set);
    EXPECT_TRUE(HashSetPool<int>::Get()->empty());
}

}  // namespace
