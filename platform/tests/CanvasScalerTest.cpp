#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Screen.h"

namespace {

using namespace engine;
using engine::testing::EngineTest;

using CanvasScalerTest = EngineTest;

// The hall's rule picks the reference and the match from the screen; these are the factors
// that follow from its choices.
TEST_F(CanvasScalerTest, ScaleWithScreenSizeTable) {
    using Match = CanvasScaler::ScreenMatchMode;
    struct Case {
        int w, h;
        Vector2 reference;
        Match mode;
        float match;
        float factor;
    } cases[] = {
        {2400, 1080, {1664, 752}, Match::MatchWidthOrHeight, 1, 1080.0f / 752},  // height
        {1920, 1080, {1664, 752}, Match::MatchWidthOrHeight, 1, 1080.0f / 752},
        {1334, 750, {1664, 752}, Match::MatchWidthOrHeight, 1, 750.0f / 752},
        {1024, 768, {1336, 752}, Match::MatchWidthOrHeight, 0, 1024.0f / 1336},  // width
        {1920, 1080, {960, 1080}, Match::MatchWidthOrHeight, 0.5f, 1.41421356f},  // geometric blend
        {1920, 1080, {800, 600}, Match::Expand, 0, 1.8f},
        {1920, 1080, {800, 600}, Match::Shrink, 0, 2.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        Screen::SetResolution(c.w, c.h);
        GameObject* go = CreateUIObject("canvas");
        auto* canvas = go->AddComponent<Canvas>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = c.reference;
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        Engine::Tick(1.0f / 60);
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
        EXPECT_NEAR(canvas->rectTransform()->rect().width, float(c.w) / c.factor, 0.01f);
        EXPECT_NEAR(canvas->rectTransform()->rect().height, float(c.h) / c.factor, 0.01f);
        DestroyImmediate(go);
    }
}

TEST_F(CanvasScalerTest, AScreenOfWidthOrHeightZeroGivesNoScalingChange) {
    Screen::SetResolution(1920, 1080);
    GameObject* go = CreateUIObject("canvas");
    auto* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1664, 752};
    scaler->matchWidthOrHeight = 1;
    Engine::Tick(1.0f / 60);
    const float before = canvas->scaleFactor();
    ASSERT_NEAR(before, 1080.0f / 752, 1e-4f);
    for (auto [w, h] : {std::pair{0, 1080}, std::pair{1920, 0}, std::pair{0, 0}}) {
        Screen::SetResolution(w, h);
        EXPECT_FALSE(scaler->ComputeScaleFactor(w, h).has_value());
        Engine::Tick(1.0f / 60);
        EXPECT_EQ(canvas->scaleFactor(), before) << w << "x" << h;
    }
    // A zero reference is no scaling change either.
    scaler->referenceResolution = {0, 752};
    EXPECT_FALSE(scaler->ComputeScaleFactor(1920, 1080).has_value());
}

TEST_F(CanvasScalerTest, ConstantPixelSizeUsesItsFactorAndNestedCanvasesAreLeftAlone) {
    Screen::SetResolution(1000, 500);
    GameObject* root = CreateUIObject("root");
    auto* canvas = root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>()->scaleFactor = 2;
    GameObject* nested = CreateUIObject("nested", root->transform());
    auto* inner = nested->AddComponent<Canvas>();
    nested->AddComponent<CanvasScaler>()->scaleFactor = 4;
    Engine::Tick(1.0f / 60);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_FLOAT_EQ(inner->scaleFactor(), 1);
    EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 500);
}

}  // namespace
