/*
 * Exercises UI helpers inside a simulated engine: screenshot areas and capture, a scratch-off
 * mask, materials clipped to a mask rectangle, and refreshes after a dynamic font's atlas is
 * rebuilt. The fixtures build a small scene in SetUp, with a fixed resolution where pixel
 * positions matter, so the expected numbers can be worked out by hand. Tests then call the
 * component directly or move time on with Tick or Advance, because Start, the end-of-frame
 * capture, the erase check and the font refresh do not happen inside the call that asks for them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/logging/MJDebug.h"
#include "framework/ui/EffectClip.h"
#include "framework/ui/EraseMask.h"
#include "framework/ui/MeshClip.h"
#include "framework/ui/ScreenShotComponet.h"
#include "framework/ui/ScreenTool.h"
#include "framework/ui/UIFontDirty.h"
#include "framework/windows/MCanvasScaler.h"
#include "platform/assets/Material.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Shader.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"

namespace {

using namespace framework;
using engine::Rect;

// Sets the two sizes that the area conversion depends on: a 2400 x 1080 screen and a 1336 x 752
// reference. The scaler reaches ScreenTool through its shared instance, so SetUp must replace it
// for each test or the tool would keep one from an earlier scene.
class ScreenshotTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(2400, 1080);
        scaler = engine::GameObject::Create("Scaler")->AddComponent<MCanvasScaler>();
        scaler->referenceResolution = {1336, 752};
        ScreenTool::Instance()->canvasScaler = scaler;
    }
    MCanvasScaler* scaler = nullptr;
};

// An area is scaled, cut to the screen size, reduced to whole pixels and then centred. The factor
// depends on how the area compares with the reference, and the cases cover each choice.
TEST_F(ScreenshotTest, AreasInReferenceUnitsAreCentredOnTheScreen) {
    struct Case {
        Rect in, out;
    };
    // Second case: 1080 / 752 = 1.436, so 1500 x 700 becomes 2154.3 x 1005.3, kept as 2154 x 1005.
    // The margins are (2400 - 2154) / 2 = 123 and (1080 - 1005) / 2 = 37.5, so positions may keep
    // a fraction while sizes do not. Third case: 2400 / 1336 = 1.796 gives 1796 x 1616, and the
    // height is cut to 1080.
    const std::vector<Case> cases{
        {{0, 0, 600, 400}, {0, 0, 2400, 1080}},            // fits: scale W / width
        {{0, 0, 1500, 700}, {123, 37.5f, 2154, 1005}},     // wider than the reference: H / ry
        {{0, 0, 1000, 900}, {302, 0, 1796, 1080}},         // taller: W / rx, height capped
        {{0, 0, 2672, 1504}, {0, 0, 2400, 1080}},          // the reference's aspect, too big: W / rx
        {{0, 0, 0, 400}, {1200, 540, 0, 0}},               // no size: an empty area, no division
        {{0, 0, 600, 0}, {1200, 540, 0, 0}},
    };
    for (const auto& c : cases) {
        const Rect r = ScreenTool::Instance()->_handData(c.in, {});
        EXPECT_FLOAT_EQ(r.x, c.out.x) << c.in.width << "x" << c.in.height;
        EXPECT_FLOAT_EQ(r.y, c.out.y) << c.in.width << "x" << c.in.height;
        EXPECT_FLOAT_EQ(r.width, c.out.width) << c.in.width << "x" << c.in.height;
        EXPECT_FLOAT_EQ(r.height, c.out.height) << c.in.width << "x" << c.in.height;
    }
}

// The canvas is hidden as soon as the shot is requested, so that it is absent when the frame is
// captured, and is shown again by the time the callback has delivered the sprite. isStart is true
// for exactly that span.
TEST_F(ScreenshotTest, AFullScreenShotHidesTheCanvasUntilTheSpriteComesBack) {
    engine::Screen::SetResolution(64, 32);
    auto* go = engine::GameObject::Create("Share");
    auto* shot = go->AddComponent<ScreenShotComponet>();
    auto* ui = engine::GameObject::Create("uiCanvas");
    shot->uiCanvas = ui;
    shot->shotType = 2;
    engine::Engine::Tick(0.02f);  // Start makes the folder
    engine::Sprite* got = nullptr;
    shot->StratScreenShot({0, 0, 10, 10}, {}, [&](engine::Sprite* s) { got = s; });
    EXPECT_FALSE(ui->activeSelf());
    EXPECT_TRUE(shot->isStart);
    engine::Engine::Tick(0.02f);  // captured at the end of the frame
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_FALSE(shot->isStart);
    EXPECT_EQ(got->pivot(), (engine::Vector2{0, 0}));
    // The 10 x 10 area passed in has no effect for this shotType: the sprite covers the whole 64 x
    // 32 screen.
    EXPECT_EQ(got->rect(), (Rect{0, 0, 64, 32}));
    EXPECT_TRUE(std::filesystem::exists(ScreenShotComponet::GetFilePath()));

    shot->shotType = 7;  // no such capture: the request ends instead of staying open
    shot->StratScreenShot({0, 0, 10, 10}, {});
    EXPECT_FALSE(shot->isStart);
}

// A 100 x 60 cover centred on a 400 x 400 screen occupies x 150 to 250 and y 170 to 230, so a
// screen point maps to a texel by subtracting (150, 170). Its ten left columns are transparent
// from the start, which makes 600 clear pixels before anything is erased.
class EraseMaskTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(400, 400);
        auto* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        cover = std::make_unique<engine::Texture2D>(100, 60, "cover");
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) cover->SetPixel(x, y, {200, 200, 200, uint8_t(x < 10 ? 0 : 255)});
        auto* card = engine::CreateUIObject("Card", canvas->transform());
        auto* coverObj = engine::CreateUIObject("Cover", card->transform());
        coverObj->GetComponent<engine::RectTransform>()->set_sizeDelta({100, 60});  // centred at (200, 200)
        raw = coverObj->AddComponent<engine::RawImage>();
        raw->set_texture(cover.get());
        // The card is inactive while the mask is added, so uiTex and both events are in place
        // before the mask is first enabled.
        card->SetActive(false);
        mask = card->AddComponent<EraseMask>();
        mask->uiTex = raw;
        mask->eraserEndEvent = [this] { ++ends; };
        mask->eraserStartEvent = [this] { ++starts; };
        card->SetActive(true);
        mask->brushSize = 6;
    }
    // Counts texels with zero alpha. Pixels are four bytes with alpha last, hence the start at 3
    // and the step of 4.
    int Transparent() const {
        int n = 0;
        for (size_t i = 3; i < mask->MyTex()->rawData().size(); i += 4) n += mask->MyTex()->rawData()[i] == 0;
        return n;
    }
    std::unique_ptr<engine::Texture2D> cover;
    engine::RawImage* raw = nullptr;
    EraseMask* mask = nullptr;
    int ends = 0, starts = 0;
};

// Erasing updates the counts, but the decision to finish is left to a timed check. Once finished,
// the cover is hidden and the end event is not raised again by later checks.
TEST_F(EraseMaskTest, TheCardFinishesAtTheFirstCheckPastTheThreshold) {
    mask->colorCoreValue = 60;
    // These points cover texture columns 12 to 87 and rows 15 to 45. A step of 3 is smaller than
    // the brush size of 6, so neighbouring dabs overlap and leave no gaps.
    for (float y = 185; y <= 215; y += 3)
        for (float x = 162; x <= 238; x += 3) mask->EraseAt({x, y});
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(mask->isEndEraser);  // not before the check
    engine::Engine::Advance(0.25);
    EXPECT_TRUE(mask->isEndEraser);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(raw->gameObject()->activeSelf());
    engine::Engine::Advance(1);
    EXPECT_EQ(ends, 1);
}

// Even with a low threshold of 10, strokes along the border add nothing to colorCore, so the card
// stays open however long the player rubs there.
TEST_F(EraseMaskTest, BorderOnlyNeverFinishesAndTransparentPixelsCountForNothing) {
    mask->colorCoreValue = 10;
    for (float x = 150; x <= 250; x += 2) mask->EraseAt({x, 171.5f});  // along the bottom border
    for (float y = 171; y <= 229; y += 2) mask->EraseAt({151, y});     // the transparent left strip
    EXPECT_EQ(mask->colorCore, 0);
    engine::Engine::Advance(1);
    EXPECT_FALSE(mask->isEndEraser);
    // colorA counts pixels that erasing itself turned clear, so the 600 that began transparent are
    // taken off the total before comparing.
    EXPECT_EQ(float(Transparent() - 10 * 60), mask->colorA);  // the strip was clear already
}

// The point maps to about texel (99.9, 59.9), whose last valid index is (99, 59). The brush must
// be cut off at that edge yet still clear the texels inside it, such as column 94.
TEST_F(EraseMaskTest, TheEdgeColumnOfAnEvenCoverIsErasedInsideTheTexture) {
    mask->EraseAt({249.9f, 229.9f});  // the top-right corner: i = hw, j = hh would be one past the edge
    EXPECT_EQ(mask->MyTex()->GetPixel(99, 59).a, 0);
    EXPECT_EQ(mask->MyTex()->GetPixel(94, 59).a, 0);
}

TEST_F(EraseMaskTest, DragStepsAreFilledAlongCurvesAndAResetRestoresTheCover) {
    // Both results fit the distance divided by 12, twice the brush size, and rounded down: 200 /
    // 12 gives 16 and 20 / 12 gives 1. The limit bounds the work done for one fast drag.
    EXPECT_EQ(mask->SegmentsFor({0, 0}, {200, 0}), 10);  // 16, limited to 10
    EXPECT_EQ(mask->SegmentsFor({0, 0}, {20, 0}), 1);
    // Ten segments need eleven points, since both ends are included.
    EXPECT_EQ(EraseMask::Beizier({0, 0}, {0, 0}, {200, 0}, 10).size(), 11u);
    mask->EraseAt({200, 200});
    ASSERT_GT(Transparent(), 600);
    // Disabling and enabling the card is the reset. It brings back the original 600 clear pixels
    // and lets the start event fire a second time.
    mask->gameObject()->SetActive(false);
    mask->gameObject()->SetActive(true);
    EXPECT_EQ(Transparent(), 600);
    EXPECT_FALSE(mask->isStartEraser);
    mask->EraseAt({200, 200});
    EXPECT_EQ(starts, 2);
}

// The 100 x 50 mask is centred at (200, 200), so its rectangle runs from (150, 175) to (250, 225),
// the values the materials must receive. Registering the two shaders ending in " 2" is what makes
// a switch to them possible.
class ClipTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(400, 400);
        auto* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        maskObj = engine::CreateUIObject("Mask", canvas->transform());
        maskObj->GetComponent<engine::RectTransform>()->set_sizeDelta({100, 50});
        engine::Shader::Register("Custom/Mesh 2", {});
        engine::Shader::Register("Custom/Particle 2", {});
    }
    engine::GameObject* maskObj = nullptr;
};

// A shader is replaced when a variant with " 2" added to its name is registered; otherwise it is
// kept. The rectangle is written in all three cases, so a material without a variant still gets
// its limits.
TEST_F(ClipTest, MaterialsSwitchToTheirVariantAndGetTheMaskRectangle) {
    maskObj->AddComponent<engine::Mask>();
    struct Case {
        std::string shader, after;
    };
    for (const Case& c : {Case{"Custom/Mesh", "Custom/Mesh 2"}, Case{"Custom/Mesh2", "Custom/Mesh2"},
                          Case{"Custom/None", "Custom/None"}}) {
        auto* item = engine::CreateUIObject("Item", maskObj->transform());
        auto* mr = item->AddComponent<engine::MeshRenderer>();
        engine::Material mat(c.shader);
        mr->set_material(&mat);
        auto* clip = item->AddComponent<MeshClip>();
        clip->UpdateClip();
        EXPECT_EQ(mat.shader(), c.after);
        EXPECT_FLOAT_EQ(mat.GetFloat("_MinX"), 150);
        EXPECT_FLOAT_EQ(mat.GetFloat("_MinY"), 175);
        EXPECT_FLOAT_EQ(mat.GetFloat("_MaxX"), 250);
        EXPECT_FLOAT_EQ(mat.GetFloat("_MaxY"), 225);
        // The renderer holds a pointer to the local material, so the item is destroyed before mat
        // goes out of scope.
        engine::DestroyImmediate(item);
    }
}

// Materials are collected from particle systems below the clip's own object, here from a child. A
// RectMask2D serves as the mask just as Mask does in the test above.
TEST_F(ClipTest, EffectClipKeepsEachMaterialOnceAndNeedsAMask) {
    auto* fx = engine::CreateUIObject("Fx", maskObj->transform());
    auto* ps = engine::CreateUIObject("Sparks", fx->transform())->AddComponent<engine::ParticleSystem>();
    engine::Material a("Custom/Particle"), b("Custom/Particle");
    // The null slot must be skipped, which is why two materials are expected later and not three.
    ps->set_materials({&a, &b, nullptr});
    auto* clip = fx->AddComponent<EffectClip>();
    clip->UpdateClip();
    EXPECT_TRUE(clip->m_materialList.empty());  // no mask above: nothing changes
    EXPECT_EQ(a.shader(), "Custom/Particle");
    maskObj->AddComponent<engine::RectMask2D>();
    clip->UpdateClip();
    // A repeated update must not add the same materials again.
    clip->UpdateClip();
    EXPECT_EQ(clip->m_materialList.size(), 2u);
    EXPECT_EQ(a.shader(), "Custom/Particle 2");
    EXPECT_FLOAT_EQ(b.GetFloat("_MaxX"), 250);
}

class FontDirtyTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The enlargement message is written only with console output on. The flag is static, so
        // TearDown switches it off for the tests that follow.
        MJDebug::IsOutputConsole = true;
    }
    void TearDown() override {
        MJDebug::IsOutputConsole = false;
        EngineTest::TearDown();
    }
    // Glyphs large enough to need a bigger atlas.
    static void Enlarge(engine::DynamicFont& f) {
        // Requests large glyphs until the rebuild count moves. The character limit ends the loop
        // even if no rebuild happens, so callers check the count themselves.
        const int before = f.rebuildCount();
        for (char32_t c = 'A'; f.rebuildCount() == before && c < 'z'; ++c) f.Glyph(c, 120);
    }
};

// A rebuild only marks the font, and the next frame refreshes each marked font once, however many
// rebuilds it had. Fonts destroyed in between must be dropped, not passed to the callback.
TEST_F(FontDirtyTest, RebuildsInAFrameGiveOneRefreshAndDestroyedFontsAreSkipped) {
    const std::string path = engine::DynamicFont::FindFontFile("DejaVuSans");
    if (path.empty()) GTEST_SKIP() << "no DejaVu font installed";
    auto* dirty = engine::GameObject::Create("FontDirty")->AddComponent<UIFontDirty>();
    engine::Engine::Tick(0.02f);  // Start subscribes
    int refreshes = 0;
    dirty->m_RebuildForFont = [&](engine::DynamicFont*) { ++refreshes; };
    auto font = std::make_unique<engine::DynamicFont>("TestFont", path);
    engine::Debug::Capture cap;
    Enlarge(*font);
    Enlarge(*font);
    ASSERT_GE(font->rebuildCount(), 2);
    engine::Engine::Tick(0.02f);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(cap.Count(engine::LogType::Info) > 0, true);
    EXPECT_TRUE(cap.Contains("Texture of dynamic font \"TestFont\" is enlarged to"));
    Enlarge(*font);
    font.reset();  // marked, then gone
    engine::Engine::Tick(0.02f);
    EXPECT_EQ(refreshes, 1);
}

// The first component keeps the instance. The later one logs the message and takes its whole
// GameObject with it, so B can no longer be found after a frame.
TEST_F(FontDirtyTest, ASecondInstanceRemovesItself) {
    engine::Debug::Capture cap;
    auto* first = engine::GameObject::Create("A")->AddComponent<UIFontDirty>();
    auto* second = engine::GameObject::Create("B");
    second->AddComponent<UIFontDirty>();
    engine::Engine::Tick(0.02f);
    EXPECT_TRUE(cap.Contains("There is only one UIFontDirty instance allowed!"));
    EXPECT_EQ(engine::GameObject::Find("B"), nullptr);
    EXPECT_EQ(UIFontDirty::instance(), first);
}

}  // namespace
