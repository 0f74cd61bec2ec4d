/*
 * Covers the runtime side of the start-up: screen width in design units, quality levels,
 * frame-rate measurement and the input handled each frame. Quality changes travel as a
 * notification: the automatic check or the frame-rate check raises a level as text, and Hall
 * applies and stores it. The fixtures listen to the same notifications and record the first
 * argument, so a test can see what was raised without the receiver. Several inputs are static
 * fields, which the fixtures put back in TearDown.
 */
#include "framework/events/Notification.h"
#include "platform/core/DeviceSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Text.h"
#include "framework/windows/UIManager.h"
#include "services/config/MjConfigs.h"
#include "startup/runtime/Hall.h"
#include "startup/runtime/LoadingManager.h"
#include "startup/runtime/Main.h"
#include "startup/runtime/Quality.h"

namespace startup {
namespace {

using engine::PlayerPrefs;
using framework::Notification;

TEST(MainProcessLen, ScreenWidthInDesignUnits) {
    struct Case {
        int w, h;
        float len;
    } cases[] = {{1920, 1080, 1920}, {2400, 1080, 2400.0f / (1080.0f / 750.0f)}, {1080, 1920, 1334},
                 {1334, 750, 1334},  {2160, 1080, 1500},                           {0, 0, 0}, {100, 0, 100}};
    // For the two widest shapes the height gives the scale: 2160 by 1080 has 1080 / 750 = 1.44,
    // and 2160 / 1.44 = 1500. The portrait case gives 1334, not 1080 / 2.56 = 421.875, and a
    // height of 0 gives 0 where a plain division would fail.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Main::ProcessLen(c.w, c.h), c.len) << c.w << "x" << c.h;
}

TEST(QualityClassify, ThresholdsOfTheThreeLevels) {
    struct Case {
        int f, c, m, level;
    } cases[] = {{2500, 8, 6144, 2}, {2499, 8, 8192, 1}, {3000, 8, 3072, 0}, {1999, 8, 8192, 0},
                 {2000, 4, 4096, 1}, {3000, 3, 8192, 0}, {2500, 7, 8192, 1}};
    // The weakest of the three figures decides. Level 2 is reached at 2500, 8 and 6144 and lost
    // with 2499 or with 7 cores; level 1 is reached at 2000, 4 and 4096, while 3000 and 8 cores
    // with 3072 of memory still give 0.
    for (const auto& c : cases) EXPECT_EQ(MJAutoSetQuality::Classify(c.f, c.c, c.m), c.level) << c.f << "/" << c.c << "/" << c.m;
}

class QualityTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Notification::Listen(QualityKeys::ChangeQuality, framework::Callback::Anonymous([this](const engine::Args& a) {
                                 raised.push_back(a.empty() ? "" : a[0].ToString());
                             }),
                             this);
    }
    void TearDown() override {
        // The callback holds this fixture, so it has to leave the static listener list before the
        // fixture is gone.
        Notification::RemoveAll(this);
        FrameRateManager::fps30 = 60;
        EngineTest::TearDown();
    }
    std::vector<std::string> raised;
};

TEST_F(QualityTest, AutoCheckRaisesTheLevelOfThisDevice) {
    auto& d = engine::DeviceSettings::Get();
    d.processorFrequency = 2600;
    d.processorCount = 8;
    d.systemMemorySize = 8192;
    EXPECT_EQ(MJAutoSetQuality::AudoCheck(), 2);
    EXPECT_EQ(raised, std::vector<std::string>{"2"});
}

TEST_F(QualityTest, APoorFrameRateStepsDownOnceUnlessAtTheLowest) {
    // At 20 frames a second a stored 2 becomes 1, a stored 0 has nowhere to go and raises nothing,
    // and no stored level raises 0. A rate of 25 is not yet poor.
    struct Case {
        float fps;
        int stored;  // -1: none
        std::vector<std::string> raised;
    } cases[] = {{20, -1, {"0"}}, {20, 0, {}}, {20, 2, {"1"}}, {25, 2, {}}, {60, -1, {}}};
    for (const auto& c : cases) {
        raised.clear();
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt(QualityKeys::StoredLevel, c.stored);
        FrameRateManager::fps30 = c.fps;
        MJQualityCheck::CheckFPS();
        EXPECT_EQ(raised, c.raised) << c.fps << " fps, stored " << c.stored;
    }
}

TEST_F(QualityTest, TheHallAppliesStoresAndClampsTheLevel) {
    auto* scene = engine::GameObject::Create("HallScene");
    auto* hall = scene->AddComponent<Hall>();
    auto* ui = engine::GameObject::Create("ui")->AddComponent<engine::Text>();
    auto* cam3d = engine::GameObject::Create("3d")->AddComponent<engine::Text>();
    // Text components serve here because only their enabled flag is looked at.
    hall->cameraUI = engine::Ref<engine::Behaviour>(ui);
    hall->camera3d = engine::Ref<engine::Behaviour>(cam3d);
    struct Case {
        const char* text;
        int stored, quality, fps, lod;
        bool postOn;
    } cases[] = {
        {"2", 2, 2, 60, 300, true}, {"1", 1, 1, 50, 200, true}, {"0", 0, 0, 50, 150, false},
        {"2", 2, 2, 60, 300, false},  // raising again leaves the layers off
        {"5", 2, 2, 60, 300, false},  {"-3", 0, 0, 50, 150, false},
    };
    auto& d = engine::DeviceSettings::Get();
    // The cases share one Hall and depend on their order: "0" switches both layers off, and the
    // later rows rely on that. Out-of-range levels are clamped, 5 to 2 and -3 to 0.
    for (const auto& c : cases) {
        Notification::Trigger(QualityKeys::ChangeQuality, {c.text});
        // The default of -9 is no level, so a missing entry cannot pass for a stored one.
        EXPECT_EQ(PlayerPrefs::GetInt(QualityKeys::StoredLevel, -9), c.stored) << c.text;
        EXPECT_EQ(d.qualityLevel, c.quality) << c.text;
        EXPECT_EQ(d.targetFrameRate, c.fps) << c.text;
        EXPECT_EQ(d.shaderGlobalMaximumLOD, c.lod) << c.text;
        EXPECT_EQ(ui->enabled(), c.postOn) << c.text;
        EXPECT_EQ(cam3d->enabled(), c.postOn) << c.text;
    }
    for (const char* bad : {"high", "", "1.5"}) {
        // None of these is a whole number, so the 0 stored by the "-3" case must survive.
        Notification::Trigger(QualityKeys::ChangeQuality, {bad});
        EXPECT_EQ(PlayerPrefs::GetInt(QualityKeys::StoredLevel, -9), 0) << bad;
    }
    engine::DestroyImmediate(scene);
    EXPECT_EQ(Notification::ListenerCount(QualityKeys::ChangeQuality), 1u);  // only the test's
}

TEST_F(QualityTest, TheFrameRateWindowStaysBoundedWhileTheGameIsPaused) {
    auto* meter = engine::GameObject::Create("fps")->AddComponent<FrameRateManager>();
    // With game time stopped, a window measured in game time would never drop a sample; the limit
    // has to come from real time.
    engine::Time::SetTimeScale(0);
    Frames(60 * 40);  // 40 s of real time at 60 frames a second, no game time
    // Thirty seconds at 60 frames a second, plus two samples for the edges of the window.
    EXPECT_LE(meter->kept(), static_cast<size_t>(30 * 60 + 2));
    EXPECT_NEAR(FrameRateManager::fps30, 60.0f, 1.0f);
    // Frames of no length at all still cannot grow the list for ever.
    for (int i = 0; i < 40000; ++i) meter->Add(0, i + 1);
    // Samples of zero length never fill a span of time, so a cap on their number must hold: 40000
    // go in, at most 30000 stay.
    EXPECT_LE(meter->kept(), 30000u);
}

class MainInputTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        framework::UIManager::Instance()->Init();
        Notification::Listen(framework::UIManager::kOpenSignal, framework::Callback::Anonymous([this](const engine::Args& a) {
                                 opened.push_back(a.empty() ? "" : a[0].ToString());
                             }),
                             this);
    }
    void TearDown() override {
        Notification::RemoveAll(this);
        services::MjConfigs::isShowEscape = false;
        EngineTest::TearDown();
    }
    // One frame with a press given for it, then the input handled as Main does every frame.
    void Press(bool pointer) {
        if (pointer) engine::DeviceInput::PressPointer({10, 20, 0});
        else engine::DeviceInput::PressBackKey();
        // The press is queued first and becomes visible in the frame that follows, so HandleInput
        // must run after that frame and before the next.
        Frames(1);
        Main::HandleInput();
    }
    std::vector<std::string> opened;
};

TEST_F(MainInputTest, TouchFeedbackOnlyOnceTheHallIsReady) {
    Press(true);
    EXPECT_TRUE(opened.empty());
    // The same press is made before and after this flag is set, so the flag alone accounts for the
    // ClickPanel.
    LoadingManager::Instance()->isAbInitOk = true;
    Press(true);
    EXPECT_EQ(opened, std::vector<std::string>{"ClickPanel"});
    Frames(1);
    Main::HandleInput();  // the press counted for its own frame only
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MainInputTest, TheBackKeyAsksOnlyWhenEnabled) {
    Press(false);
    EXPECT_TRUE(opened.empty());
    // The flag is static and off by default for these tests; TearDown switches it off again.
    services::MjConfigs::isShowEscape = true;
    Press(false);
    EXPECT_EQ(opened, std::vector<std::string>{"ExitConfirmDialog"});
}

}  // namespace
}  // namespace startup
