// The canvas scaling rule of the windows and the cover scaling of full-screen backgrounds.
#include <gtest/gtest.h>

#include "framework/windows/MCanvasScaler.h"
#include "framework/windows/UIBgScaler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace framework {
namespace {

using engine::Screen;

class WindowScalerTest : public engine::testing::EngineTest {};

// Each row is checked right after AddComponent with no frame in between, so the scaler must apply
// its rule as it is added, and the resolution has to be set first. Long side over short side is
// compared with 1336:752 (about 1.7766): above it the reference width is 1664 with match 1,
// otherwise 1336 with match 0.
TEST_F(WindowScalerTest, TheReferenceAndTheMatchFollowTheScreenShape) {
    struct Case {
        int w, h;
        float refW;
        float match;
    };
    const Case cases[] = {
        {2400, 1080, 1664, 1},  // 2.22
        {1920, 1080, 1664, 1},  // 1.7778, just above 1336:752
        {1334, 750, 1664, 1},   // 1.7787
        {1336, 752, 1336, 0},   // exactly the reference shape
        {1024, 768, 1336, 0},   // 1.33
        {1080, 2400, 1664, 1},  // portrait: long over short side
    };
    for (const Case& c : cases) {
        Screen::SetResolution(c.w, c.h);
        auto* go = engine::CreateUIObject("canvas");
        go->AddComponent<engine::Canvas>();
        auto* s = go->AddComponent<MCanvasScaler>();
        EXPECT_EQ(s->referenceResolution, engine::Vector2(c.refW, 752)) << c.w << "x" << c.h;
        EXPECT_EQ(s->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
        EXPECT_EQ(s->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        // Long side over short side again, so 1080x2400 expects 2400 / 1080 = 2.22, the same as
        // 2400x1080.
        EXPECT_FLOAT_EQ(s->scale, float(std::max(c.w, c.h)) / float(std::min(c.w, c.h)));
    }
}

TEST_F(WindowScalerTest, TheRuleFollowsAScreenChangeAndAZeroSizeChangesNothing) {
    Screen::SetResolution(1024, 768);
    auto* go = engine::CreateUIObject("canvas");
    auto* canvas = go->AddComponent<engine::Canvas>();
    auto* s = go->AddComponent<MCanvasScaler>();
    Frames(1);
    const float factor = canvas->scaleFactor();
    // Without a positive baseline the equality checks below could pass on a factor that was zero
    // all along.
    EXPECT_GT(factor, 0);
    // No valid size is set between these three, so the values from 1024x768 must survive all of
    // them in a row.
    for (auto [w, h] : {std::pair{0, 768}, std::pair{1024, 0}, std::pair{0, 0}}) {
        Screen::SetResolution(w, h);
        Frames(1);
        EXPECT_EQ(s->referenceResolution, engine::Vector2(1336, 752)) << w << "x" << h;
        EXPECT_EQ(s->matchWidthOrHeight, 0) << w << "x" << h;
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), factor) << w << "x" << h;
    }
    Screen::SetResolution(2400, 1080);
    Frames(1);
    EXPECT_EQ(s->referenceResolution, engine::Vector2(1664, 752));
    EXPECT_EQ(s->device_width, 2400);
}

TEST_F(WindowScalerTest, ABackgroundCoversLandscapeScreensAndIsLeftAloneOtherwise) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // Row one: 1664 * 1080 / 752 is about 2389.8, and 2400 / 2389.8 gives 1.0043. Row two would
    // give 1920 / 2389.8 = 0.80 and is raised to 1. Row three matches the width: 1024 * 752 / 1336
    // is about 576.4, and 768 / 576.4 gives 1.33.
    const Case cases[] = {
        {2400, 1080, 1, 2400.0f / (1664.0f * 1080 / 752)},  // wider than the reference: grows
        {1920, 1080, 1, 1},                                 // never below 1
        {1024, 768, 0, 768.0f / (1024.0f * 752 / 1336)},    // taller than the reference: grows
        {1080, 2400, 1, 1},                                 // portrait: unchanged
        {0, 1080, 1, 1},                                    // no surface: unchanged
        {1920, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Screen::SetResolution(c.w, c.h);
        auto* scalerObject = engine::CreateUIObject("canvas");
        scalerObject->AddComponent<engine::Canvas>();
        auto* scaler = scalerObject->AddComponent<MCanvasScaler>();
        // Overrides what the scaler worked out for itself; no frame runs before the checks, so the
        // background sees the match of this row.
        scaler->matchWidthOrHeight = c.match;
        auto* bgObject = engine::CreateUIObject("bg");
        // Inactive until the scaler is assigned, so the scale checked below has to be computed on
        // activation, with this scaler in place.
        bgObject->SetActive(false);
        auto* bg = bgObject->AddComponent<UIBgScaler>();
        bg->scaler = scaler;
        bgObject->SetActive(true);
        EXPECT_FLOAT_EQ(bg->scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(bgObject->transform()->localScale().x, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(bgObject->transform()->localScale().z, 1) << c.w << "x" << c.h;
    }
}

TEST_F(WindowScalerTest, ABackgroundFollowsAScreenChangeAndAFocusChange) {
    Screen::SetResolution(1920, 1080);
    auto* bgObject = engine::CreateUIObject("bg");
    auto* bg = bgObject->AddComponent<UIBgScaler>();  // no scaler and no manager: match 1
    EXPECT_FLOAT_EQ(bg->scale, 1);
    Screen::SetResolution(2400, 1080);
    Frames(1);
    EXPECT_FLOAT_EQ(bg->scale, 2400.0f / (1664.0f * 1080 / 752));
    // Wiping the transform leaves bg->scale at about 1.0043, so the last check passes only if the
    // focus change writes the scale back.
    bgObject->transform()->set_localScale({1, 1, 1});
    engine::Engine::Focus(true);
    EXPECT_FLOAT_EQ(bgObject->transform()->localScale().x, bg->scale);
}

}  // namespace
}  // namespace framework
