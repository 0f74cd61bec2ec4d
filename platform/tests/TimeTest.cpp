/*
 * Ticks the engine with chosen frame lengths and checks what the clock makes of them. Scaled time
 * moves by a limited step while unscaled and real time take the whole frame, and fixed updates
 * follow the limited time.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

class TimeTest : public engine::testing::EngineTest {};

TEST_F(TimeTest, AStalledFrameMovesGameTimeByTheCapOnly) {
    struct Case {
        const char* what;
        // A negative value stands for setting a cap of 0, since 0 here leaves the default.
        float maximum;  // 0: the default
        float timeScale;
        float frame;
        float delta;
    };
    const Case cases[] = {
        {"a normal frame", 0, 1, 0.1f, 0.1f},
        {"a 5 s stall", 0, 1, 5.0f, 1.0f / 3.0f},
        {"just at the cap", 0, 1, 1.0f / 3.0f, 1.0f / 3.0f},
        {"scaled past the cap", 0, 2, 0.25f, 1.0f / 3.0f},
        {"scaled below the cap", 0, 0.5f, 0.5f, 0.25f},
        {"a lower cap", 0.1f, 1, 0.5f, 0.1f},
        {"a cap of 0 is ignored", -1, 1, 5.0f, 1.0f / 3.0f},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        if (c.maximum != 0) Time::SetMaximumDeltaTime(c.maximum < 0 ? 0 : c.maximum);
        Time::SetTimeScale(c.timeScale);
        Engine::Tick(c.frame);
        // The scale comes before the cap: 0.25 s at scale 2 is 0.5 and is cut to 1/3, while 0.5 s
        // at scale 0.5 is 0.25 and passes whole.
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.delta) << c.what;
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.frame) << c.what;
        EXPECT_NEAR(Time::time(), c.delta, 1e-6) << c.what;
        EXPECT_NEAR(Time::unscaledTime(), c.frame, 1e-6) << c.what;
        EXPECT_NEAR(Time::realtimeSinceStartup(), c.frame, 1e-6) << c.what;
    }
}

class Stepper : public MonoBehaviour {
    ENGINE_COMPONENT(Stepper, "Stepper")
public:
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

TEST_F(TimeTest, AStallCatchesUpOnlyTheCapInFixedSteps) {
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    Engine::Tick(5.0f);
    EXPECT_EQ(s->fixedSteps, 16);  // 1/3 s of 0.02 s steps
    // About 0.013 s is left over from the stall; 0.1 s more makes five whole steps.
    Engine::Tick(0.1f);
    EXPECT_EQ(s->fixedSteps, 21);
}

}  // namespace
