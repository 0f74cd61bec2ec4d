/*
 * Checks that focus changes reach active behaviours in the order they were sent, and that reset
 * hooks registered from several threads at once are all kept and run once by a reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// What the host application tells the engine: focus, and the reset hooks of process state.
class EngineHostTest : public engine::testing::EngineTest {};

class FocusProbe : public MonoBehaviour {
    ENGINE_COMPONENT(FocusProbe, "FocusProbe")
public:
    std::vector<bool> focus;
    void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
};

TEST_F(EngineHostTest, FocusReachesEveryActiveBehaviour) {
    auto* a = GameObject::Create("a")->AddComponent<FocusProbe>();
    auto* b = GameObject::Create("b")->AddComponent<FocusProbe>();
    auto* off = GameObject::Create("off")->AddComponent<FocusProbe>();
    // Switched off before the first focus change, so its list must stay empty.
    off->gameObject()->SetActive(false);
    Engine::Focus(false);
    Engine::Focus(true);
    EXPECT_EQ(a->focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(b->focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(off->focus.empty());
}

std::atomic<int> g_hookRuns{0};

TEST_F(EngineHostTest, ResetHooksRegisterFromSeveralThreadsAtOnce) {
    constexpr int kThreads = 4, kHooks = 50;
    // The latch holds every thread until the fourth arrives, so the registrations overlap instead
    // of running one thread after another.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            // The hook captures nothing and touches only the global counter, so it does not depend
            // on this test's locals.
            for (int i = 0; i < kHooks; ++i) Engine::AddResetHook([] { g_hookRuns.fetch_add(1); });
        });
    for (auto& t : threads) t.join();
    // Taking the difference leaves out runs counted earlier; the reset itself must add 4 * 50 =
    // 200.
    int before = g_hookRuns.load();
    Engine::Reset();
    EXPECT_EQ(g_hookRuns.load() - before, kThreads * kHooks);
}

}  // namespace
