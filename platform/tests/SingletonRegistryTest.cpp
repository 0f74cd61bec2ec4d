/*
 * Exercises a registry that holds one instance per type, sorts instances into named groups, and
 * calls their hooks from the engine's tick. Probe instances write their hook calls to a shared
 * log, and most tests compare that log with an exact sequence, so both the calls and their order
 * are pinned down. Other tests cover refused creations, coroutines tied to an instance, and what
 * survives the loss of the driver object or an engine reset.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/instances/SingletonRegistry.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// Shared by the Probe types, so calls from different singletons land in one sequence. It lives for
// the whole process, which is why SetUp clears it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// The registry tells singletons apart by type, so each N gives a separate one with the same
// behaviour. The arguments of CreateSingleton after the group name choose the OnCreate overload.
template <int N>
class Probe : public ISingleton {
public:
    std::string name = "P" + std::to_string(N);
    int created = 0;
    void OnCreate() { Log().push_back("create " + name); }
    void OnCreate(const std::string& param) { Log().push_back("create " + name + " " + param); }
    // Logs before running the callback, so whatever the callback creates or destroys appears after
    // this entry.
    void OnUpdate() override {
        Log().push_back("update " + name);
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override {
        Log().push_back("destroy " + name);
        if (onDestroy) onDestroy();
    }
    std::function<void()> onUpdate, onDestroy;
};

// Throws in the middle of creation, to show that the registry keeps no half-made entry.
class Failing : public ISingleton {
public:
    void OnCreate(int) { throw std::runtime_error("bad parameters"); }
};

class SingletonRegistryTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log().clear();
        SingletonRegistry::Initialize();
    }
};

TEST_F(SingletonRegistryTest, HooksRunAtCreationEveryFrameInCreationOrderAndAtDestruction) {
    auto* a = SingletonRegistry::CreateSingleton<Probe<1>>("fish", std::string("params"));
    SingletonRegistry::CreateSingleton<Probe<2>>("fish");
    EXPECT_EQ(SingletonRegistry::GetSingleton<Probe<1>>(), a);
    Engine::Tick(0.01f);
    SingletonRegistry::DestroySingleton<Probe<1>>();
    // The second tick shows that P1 gets no further update while P2 carries on.
    Engine::Tick(0.01f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"create P1 params", "create P2", "update P1", "update P2", "destroy P1",
                                               "update P2"}));
    EXPECT_EQ(SingletonRegistry::GetSingleton<Probe<1>>(), nullptr);
    // Destroying a type that is not present reports false and does not throw.
    EXPECT_FALSE(SingletonRegistry::DestroySingleton<Probe<1>>());
}

TEST_F(SingletonRegistryTest, RefusedCreations) {
    SingletonRegistry::CreateSingleton<Probe<1>>("fish");
    // A duplicate is refused even within the same group, and the first instance stays, as the
    // count of 1 below shows.
    EXPECT_THROW(SingletonRegistry::CreateSingleton<Probe<1>>("fish"), std::logic_error);
    EXPECT_THROW(SingletonRegistry::CreateSingleton<Failing>("fish", 3), std::runtime_error);
    EXPECT_FALSE(SingletonRegistry::Contains<Failing>());
    EXPECT_EQ(SingletonRegistry::Count(), 1u);
    SingletonRegistry::Destroy();
    // After Destroy the registry takes no new instances until it is initialized again.
    EXPECT_THROW(SingletonRegistry::CreateSingleton<Probe<2>>("fish"), std::logic_error);
}

TEST_F(SingletonRegistryTest, DestroyGroupLeavesOtherGroupsNewestFirst) {
    SingletonRegistry::CreateSingleton<Probe<1>>("fish");
    SingletonRegistry::CreateSingleton<Probe<2>>("hall");
    SingletonRegistry::CreateSingleton<Probe<3>>("fish");
    Log().clear();
    SingletonRegistry::DestroyGroup("fish");
    // P3 goes before P1, the reverse of creation, so an instance can still use older ones of its
    // group in its OnDestroy.
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy P3", "destroy P1"}));
    EXPECT_TRUE(SingletonRegistry::Contains<Probe<2>>());
    EXPECT_EQ(SingletonRegistry::CountInGroup("fish"), 0u);
    Engine::Tick(0.01f);
    EXPECT_EQ(Log().back(), "update P2");
}

// Creations and destructions from inside the hooks: no entry is skipped or updated twice, and a
// destroyed instance is not called again.
TEST_F(SingletonRegistryTest, ChangesFromInsideHooks) {
    auto* a = SingletonRegistry::CreateSingleton<Probe<1>>("fish");
    auto* b = SingletonRegistry::CreateSingleton<Probe<2>>("fish");
    SingletonRegistry::CreateSingleton<Probe<3>>("fish");
    // P1's update removes itself and P3 and adds P4 while the registry is walking its entries. P3
    // gets no update any more, P4 has to wait for the next frame, and P2 still gets its turn
    // exactly once.
    a->onUpdate = [] {
        SingletonRegistry::DestroySingleton<Probe<1>>();  // itself
        SingletonRegistry::DestroySingleton<Probe<3>>();  // one not yet updated this frame
        SingletonRegistry::CreateSingleton<Probe<4>>("fish");
    };
    // Runs during DestroyGroup, after P4 has already gone as the newest entry. The request finds
    // nothing, so the log holds a single "destroy P4".
    b->onDestroy = [] { SingletonRegistry::DestroySingleton<Probe<4>>(); };
    Log().clear();
    Engine::Tick(0.01f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"update P1", "destroy P1", "destroy P3", "create P4", "update P2"}));
    Log().clear();
    SingletonRegistry::DestroyGroup("fish");
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy P4", "destroy P2"}));
    EXPECT_EQ(SingletonRegistry::Count(), 0u);
}

// Endless, so it stops only from outside. It counts through a reference, and the caller's integer
// must stay in place as long as the routine runs.
Routine CountFrames(int& frames) {
    for (;;) {
        ++frames;
        co_await NextFrame{};
    }
}

TEST_F(SingletonRegistryTest, RoutinesStopWithTheirInstance) {
    auto* a = SingletonRegistry::CreateSingleton<Probe<1>>("fish");
    auto* b = SingletonRegistry::CreateSingleton<Probe<2>>("hall");
    constexpr int kRoutines = 20000;
    // Sized once and never grown, because the routines hold references to its elements.
    std::vector<int> frames(kRoutines, 0);
    for (int& f : frames) a->StartCoroutine(CountFrames(f));
    int other = 0;
    b->StartCoroutine(CountFrames(other));
    Engine::Tick(0.01f);
    // StartCoroutine runs the body up to its first wait, which counts 1, and the tick adds the
    // second.
    EXPECT_EQ(frames.front(), 2);
    EXPECT_EQ(Engine::RunningRoutineCount(), size_t{kRoutines} + 1);
    SingletonRegistry::DestroyGroup("fish");
    EXPECT_EQ(Engine::RunningRoutineCount(), 1u);
    Engine::Tick(0.01f);
    // The stopped routines stay at 2, while the one owned by the hall instance reaches 3.
    EXPECT_EQ(frames.back(), 2);
    EXPECT_EQ(other, 3);
}

TEST_F(SingletonRegistryTest, TheDriverComesBackAfterItsObjectWasDestroyed) {
    SingletonRegistry::CreateSingleton<Probe<1>>("fish");
    // This object passes the engine's frames on to the registry. The instances do not belong to
    // it: P1 outlives it, and the next creation brings the driver back for both.
    DestroyImmediate(GameObject::Find("[SingletonRegistry]"));
    SingletonRegistry::CreateSingleton<Probe<2>>("fish");
    Log().clear();
    Engine::Tick(0.01f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"update P1", "update P2"}));
}

TEST_F(SingletonRegistryTest, AnEngineResetDropsEveryInstance) {
    SingletonRegistry::CreateSingleton<Probe<1>>("fish");
    Engine::Reset();
    // A reset also ends the initialized state, so Initialize is needed before the next creation.
    EXPECT_FALSE(SingletonRegistry::Initialized());
    EXPECT_EQ(SingletonRegistry::Count(), 0u);
}

}  // namespace
