/*
 * Covers the named pump slots that a frame runs between LateUpdate and the render hooks. Pumps and
 * a LateUpdate probe write to one shared log, and each test fills slots, ticks once and compares
 * the log. Together the tests fix the order of the slots, the rule of one pump per slot, and that
 * a pump which throws does not hold up the others.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

std::vector<std::string> g_calls;

class Late : public MonoBehaviour {
    ENGINE_COMPONENT(Late, "FramePumpTest.Late")
public:
    void LateUpdate() override { g_calls.push_back("late"); }
};

class FramePumpTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
    // The name is captured by value because the returned function is kept by the engine and runs
    // long after this call has returned.
    static std::function<void()> Record(std::string name) {
        return [name] { g_calls.push_back(name); };
    }
};

TEST_F(FramePumpTest, PumpsRunInTheirListedOrderBetweenLateUpdateAndTheRenderHooks) {
    GameObject::Create("late")->AddComponent<Late>();
    // Registered before all the pumps and still expected last.
    Engine::AddRenderHook(Record("render"));
    // Registered against their order: the list decides, not the registration.
    Engine::SetFramePump(FramePump::Timers, Record("timers"));
    Engine::SetFramePump(FramePump::PostedEvents, Record("events"));
    Engine::SetFramePump(FramePump::WebQueue, Record("web"));
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late", "web", "events", "timers", "render"}));
}

TEST_F(FramePumpTest, SlotsHoldOnePumpEachAndResetEmptiesThem) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"a second pump replaces the first", [] { Engine::SetFramePump(FramePump::Timers, Record("second")); }, {"second"}},
        {"null empties the slot", [] { Engine::SetFramePump(FramePump::Timers, nullptr); }, {}},
        {"a reset empties every slot", [] { Engine::Reset(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round fills the slot anew, since the action of the round before has replaced or
        // emptied it.
        Engine::SetFramePump(FramePump::Timers, Record("first"));
        c.act();
        g_calls.clear();
        Engine::Tick(1.0f / 60.0f);
        EXPECT_EQ(g_calls, c.ran);
        // The slot must report a pump exactly when the case expects one to run.
        EXPECT_EQ(Engine::HasFramePump(FramePump::Timers), !c.ran.empty());
    }
}

TEST_F(FramePumpTest, AFailingPumpIsLoggedAndTheOthersStillRun) {
    Engine::SetFramePump(FramePump::WebQueue, [] { throw std::runtime_error("pump down"); });
    Engine::SetFramePump(FramePump::Timers, Record("timers"));
    Debug::Capture capture;
    Engine::Tick(1.0f / 60.0f);
    // The failing web pump comes before the timers in the pass, so this entry shows that the pass
    // went on past the exception.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"timers"}));
    EXPECT_TRUE(capture.Contains(LogType::Error, "pump down"));
}

}  // namespace
