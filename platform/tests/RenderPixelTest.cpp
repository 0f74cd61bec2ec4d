/*
 * Draws small pictures in software and compares them pixel by pixel, from single triangles through
 * whole UI scenes to copies between targets, pooled targets and image files. The scene tests build
 * a canvas on an 8 x 8 screen, draw it into a render texture and turn the pixels into rows of
 * letters that can be read in the test. Row 0 of a texture is the bottom one, while those letter
 * rows start at the top. Shaders, fonts and the target pool are shared by name or through static
 * functions, so tests use names of their own and reset what they count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/Texture2D.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/DynamicFont.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/Shader.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace {

using namespace engine;

// Picture compares for exact equality, so a colour that is off by one in any channel turns into
// '?'.
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Reads four bytes a pixel, so it fits targets with one byte a channel and not the float or half
// formats. In a target 4 wide, pixel (1, 2) starts at byte (2 x 4 + 1) x 4 = 36. Nothing checks
// the range; x and y must lie inside the target.
Color32 At(const RenderTexture& rt, int x, int y) {
    const uint8_t* p = rt.bytes() + (size_t(y) * size_t(rt.width()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Rows top first, one character a pixel: '.' the clear colour, 'R', 'G', 'B', 'W' the colours.
std::vector<std::string> Picture(const RenderTexture& rt) {
    std::vector<std::string> rows;
    // Counts down because the bottom row is stored first.
    for (int y = rt.height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < rt.width(); ++x) {
            const Color32 c = At(rt, x, y);
            // The letters for full colours come first; after that, alpha 0 alone decides what
            // counts as untouched. Opaque black is therefore '?', not '.'.
            row += c == kRed ? 'R' : c == kGreen ? 'G' : c == kBlue ? 'B' : c == kWhite ? 'W' : c.a == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(RasterizerTest, TexturedQuadMapsTexelsOneToOneAndCoversEachPixelOnce) {
    // A 2x2 texture stretched over a 4x4 target with point sampling: 2x2 blocks, bottom row first.
    Texture2D tex(2, 2);
    tex.SetPixel(0, 0, kRed);
    tex.SetPixel(1, 0, kGreen);
    tex.SetPixel(0, 1, kBlue);
    tex.SetPixel(1, 1, kWhite);
    RenderTexture rt(4, 4);
    Rasterizer r(rt);
    // The source points into the bytes of tex, so tex has to outlive the drawing.
    TextureSource src{tex.rawData().data(), 2, 2, 4, false, FilterMode::Point};
    // A vertex gives its position in pixels, then its texture coordinates. Pixel centres decide
    // the texel: column 1 samples at 1.5 / 4 = 0.375, which is texel 0, and column 2 at 2.5 / 4 =
    // 0.625, which is texel 1.
    RasterVertex a{0, 0, 0, 0}, b{0, 4, 0, 1}, c{4, 4, 1, 1}, d{4, 0, 1, 0};
    r.DrawTriangle(a, b, c, &src);
    r.DrawTriangle(c, d, a, &src);
    EXPECT_EQ(Picture(rt), (std::vector<std::string>{"BBWW", "BBWW", "RRGG", "RRGG"}));

    // Half-transparent white over the quad's shared diagonal: blended once per pixel, not twice.
    RenderTexture black(4, 4);
    black.Clear(Color::black());
    Rasterizer rb(black);
    const Color half{1, 1, 1, 0.5f};
    RasterVertex h0{0, 0, 0, 0, half}, h1{0, 4, 0, 1, half}, h2{4, 4, 1, 1, half}, h3{4, 0, 1, 0, half};
    rb.DrawTriangle(h0, h1, h2, nullptr);
    rb.DrawTriangle(h2, h3, h0, nullptr);
    // Half of white over black is 127.5, stored as 128. A diagonal pixel claimed by both triangles
    // would be blended again to 0.75, about 191, and one claimed by neither would stay 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(black, x, y).r, 128) << x << "," << y;
}

TEST(RasterizerTest, ClipRectAndStencilLimitWhatIsDrawn) {
    struct Case {
        const char* name;
        // Without a value the whole target is open. The rectangle is given as x, y, width and
        // height from the bottom, so {1, 0, 2, 3} covers columns 1 and 2 of the lower three rows,
        // and the top row of the picture stays clear.
        std::optional<RectInt> clip;
        bool stencil;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"no clip", std::nullopt, false, {"RRRR", "RRRR", "RRRR", "RRRR"}},
        {"clip rect", RectInt{1, 0, 2, 3}, false, {"....", ".RR.", ".RR.", ".RR."}},
        {"clip outside", RectInt{10, 10, 2, 2}, false, {"....", "....", "....", "...."}},
        {"stencil of the top-left quarter", std::nullopt, true, {"RR..", "RR..", "....", "...."}},
    };
    for (const auto& c : cases) {
        RenderTexture rt(4, 4);
        Rasterizer r(rt);
        if (c.stencil) {
            r.SetStencil({true, 0, StencilOp::Replace, 1, false});  // mark without colour
            // Marks columns 0 and 1 of rows 2 and 3. The white itself must not appear, as colour
            // writing is off.
            r.FillRect(0, 2, 2, 4, Color::white());
            // From here on a pixel is drawn where its mark equals 1. The marking has to come
            // first, or the red fill below would find no marks and draw nothing.
            r.SetStencil({true, 1});
        }
        r.SetClipRect(c.clip);
        r.FillRect(0, 0, 4, 4, {1, 0, 0, 1});
        EXPECT_EQ(Picture(rt), c.expected) << c.name;
    }
}

TEST(RasterizerTest, FarOffAndBrokenTrianglesDrawNothing) {
    RenderTexture rt(4, 4);
    Rasterizer r(rt);
    // Such coordinates can come from broken layouts; turned into pixel bounds they could give
    // endless loops or writes outside the target.
    const float inf = INFINITY, nan = NAN;
    r.DrawTriangle({0, 0}, {inf, 0}, {0, 4}, nullptr);
    r.DrawTriangle({0, 0}, {nan, 0}, {0, 4}, nullptr);
    // All three points lie on one line, so a division by the area would be a division by 0.
    r.DrawTriangle({0, 0}, {2, 2}, {4, 4}, nullptr);  // no area
    // The coordinates are finite, but their products, around 1e60, are far beyond the range of a
    // float. The triangle lies wholly below the target, so drawing nothing is also the correct
    // picture.
    r.DrawTriangle({-1e30f, -1e30f}, {1e30f, -1e30f}, {0, -1e29f}, nullptr);
    EXPECT_EQ(Picture(rt), (std::vector<std::string>{"....", "....", "....", "...."}));
}

class ScenePixelTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(8, 8);
        canvas_ = CreateUIObject("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    // An image of the colour over [x0, x1) x [y0, y1) screen pixels.
    Image* Box(Transform* parent, float x0, float y0, float x1, float y1, Color c) {
        // The parent has to have a RectTransform, since the cast further down is not checked.
        GameObject* go = CreateUIObject("Box", parent);
        auto* rt = go->GetComponent<RectTransform>();
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        // Positions are relative to the parent's lower-left corner.
        const auto corners = static_cast<RectTransform*>(parent)->GetWorldCorners();
        rt->set_sizeDelta({x1 - x0, y1 - y0});
        // The box is given in screen pixels, so the parent's corner is subtracted. Below the clip
        // object, whose corner is at (4, 4), a box from 0 gets -4 and still starts at the screen's
        // edge. The corner is read now, so the parent must be in place before the box is made.
        rt->set_anchoredPosition({x0 - corners[0].x, y0 - corners[0].y});
        auto* img = go->AddComponent<Image>();
        img->set_color(c);
        return img;
    }
    // Starts from a transparent target each time, so what an earlier call drew can't hide a
    // missing pixel.
    std::vector<std::string> Draw() {
        RenderTexture screen(8, 8);
        screen.Clear(Color::clear());
        SceneDrawer::DrawOverlays(screen);
        return Picture(screen);
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(ScenePixelTest, MaskAndRectMaskClipTheirChildren) {
    // A stencil mask over the lower-left quarter, its graphic hidden; its child covers the screen.
    Image* mask = Box(canvas_->transform(), 0, 0, 4, 4, {0, 0, 1, 1});
    // The blue graphic must not appear in the picture, but it still has to mark the stencil, or
    // its child would be cut away or left whole.
    mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Box(mask->transform(), 0, 0, 8, 8, {1, 0, 0, 1});
    // A rect mask over the top-right quarter, its child covers the screen too.
    GameObject* clip = CreateUIObject("Clip", canvas_->transform());
    {
        auto* rt = clip->GetComponent<RectTransform>();
        // Anchors from the middle to the upper-right corner with no extra size give pixels 4 to 8
        // on both axes.
        rt->set_anchorMin({0.5f, 0.5f});
        rt->set_anchorMax({1, 1});
        rt->set_sizeDelta({0, 0});
        clip->AddComponent<RectMask2D>();
    }
    Box(clip->transform(), 0, 0, 8, 8, {0, 1, 0, 1});
    // After both, a sibling outside any mask draws where it lies.
    Box(canvas_->transform(), 0, 7, 1, 8, {1, 1, 1, 1});
    // The W in the top-left corner lies outside both masks. It would vanish if the stencil or the
    // clip rectangle stayed in force after the masked children were drawn.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"W...GGGG", "....GGGG", "....GGGG", "....GGGG", "RRRR....", "RRRR....",
                                                "RRRR....", "RRRR...."}));
}

TEST_F(ScenePixelTest, SortingOrderOfNestedCanvasesDecidesWhatIsInFront) {
    // Two full-screen images; the first one's nested canvas sorts in front.
    GameObject* front = CreateUIObject("Front", canvas_->transform());
    front->GetComponent<RectTransform>()->Stretch();
    auto* fc = front->AddComponent<Canvas>();
    // Front comes first in the hierarchy, so without its own sorting the blue image drawn after it
    // would cover the red one.
    fc->overrideSorting = true;
    fc->sortingOrder = 10;
    Box(front->transform(), 0, 0, 8, 8, {1, 0, 0, 1});
    Box(canvas_->transform(), 0, 0, 8, 8, {0, 0, 1, 1});
    // One row is enough, because both images fill the screen.
    EXPECT_EQ(Draw()[0], "RRRRRRRR");
    fc->sortingOrder = -1;
    EXPECT_EQ(Draw()[0], "BBBBBBBB");
}

TEST_F(ScenePixelTest, ACameraDrawsItsCanvasIntoItsTargetThenRunsItsImageEffects) {
    auto* camObj = GameObject::Create("UICamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->backgroundColor = {0, 0, 1, 1};
    GameObject* world = CreateUIObject("CameraCanvas");
    auto* c = world->AddComponent<Canvas>();
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->set_worldCamera(cam);
    GameObject* half = CreateUIObject("LeftHalf", world->transform());
    auto* hrt = half->GetComponent<RectTransform>();
    hrt->set_anchorMin({0, 0});
    // Half of a width of 8, so the image covers columns 0 to 3.
    hrt->set_anchorMax({0.5f, 1});
    hrt->set_sizeDelta({0, 0});
    half->AddComponent<Image>()->set_color({1, 0, 0, 1});
    RenderTexture target(8, 8);
    cam->set_targetTexture(&target);
    int before = 0;
    cam->AddBeforeRender([&](Camera&) { ++before; });
    // An effect that turns red into green.
    const int fx = cam->AddImageEffect([](const RenderTexture& src, RenderTexture& dst) {
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                // Red and green are swapped, so the red half turns green while the blue
                // background, which has neither, keeps its colour.
                const Color p = src.GetPixel(x, y);
                dst.SetPixel(x, y, {p.g, p.r, p.b, p.a});
            }
    });
    cam->Render();
    // Checked before the second Render, which runs this hook again.
    EXPECT_EQ(before, 1);
    // Green on the left shows that the effect ran after the canvas was drawn, and that its result
    // ended up in the camera's target.
    EXPECT_EQ(Picture(target)[3], "GGGGBBBB");
    EXPECT_EQ(At(target, 6, 3), (Color32{0, 0, 255, 255}));
    cam->RemoveHook(fx);
    cam->Render();
    // With the effect gone the plain red returns, so the effect did not change the scene itself.
    EXPECT_EQ(Picture(target)[3], "RRRRBBBB");
    EXPECT_EQ(RenderTexture::poolStats().live, 0);  // the effect's temporary went back
}

TEST_F(ScenePixelTest, TextCoversPixelsOnlyWhereItsGlyphsAre) {
    // Changed after SetUp has made the canvas, which must follow the new size by the time it is
    // drawn.
    Screen::SetResolution(64, 32);
    GameObject* go = CreateUIObject("Label", canvas_->transform());
    go->GetComponent<RectTransform>()->Stretch();
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->alignment = TextAnchor::MiddleLeft;
    text->set_text("I");
    RenderTexture screen(64, 32);
    screen.Clear(Color::clear());
    SceneDrawer::DrawOverlays(screen);
    int covered = 0, right = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (At(screen, x, y).a > 0) {
                ++covered;
                if (x >= 16) ++right;
            }
    EXPECT_GT(covered, 20);  // the stem of an "I", about 2 x 15 pixels
    EXPECT_EQ(right, 0);     // nothing beyond the one glyph
}

TEST_F(ScenePixelTest, AGlyphAtlasEnlargedMidTextStillDrawsTheFirstGlyphs) {
    Screen::SetResolution(2400, 160);
    GameObject* go = CreateUIObject("Label", canvas_->transform());
    go->GetComponent<RectTransform>()->Stretch();
    auto* text = go->AddComponent<Text>();
    text->font = "AtlasGrowthTest";  // a font instance of its own, with a fresh small atlas
    text->fontSize = 120;
    // Keeps the text on one line instead of wrapping it at the width of the label.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->set_text("ClABDEFGHIJKMNO");
    RenderTexture first(2400, 160), second(2400, 160);
    SceneDrawer::DrawOverlays(first);  // rasterising the later glyphs enlarges the atlas
    // Guards the comparison that follows: if the atlas never grew, two equal pictures would prove
    // nothing.
    ASSERT_GT(DynamicFont::Get("AtlasGrowthTest")->rebuildCount(), 0);
    SceneDrawer::DrawOverlays(second);  // every glyph cached
    // In the first picture the early glyphs were placed in the small atlas. Had they kept their
    // old atlas coordinates after it grew, they would show other parts of it and differ from the
    // second picture, where nothing moves.
    EXPECT_EQ(0, std::memcmp(first.bytes(), second.bytes(), size_t(2400) * 160 * 4));
}

TEST(BlitTest, PassThroughIsExactAndFormatsQuantiseOnWrite) {
    RenderTexture src(3, 2);
    // The colour differs in both directions, so a copy that is flipped or shifted by a pixel can't
    // pass.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.SetPixel(x, y, {x / 3.0f, y / 2.0f, 0.25f, 1});
    RenderTexture copy(3, 2);
    Graphics::Blit(src, copy);  // no material
    // A material whose shader can't be found must behave like no material: the source is copied
    // unchanged.
    Material missing("No/Such Shader");
    RenderTexture copy2(3, 2);
    Graphics::Blit(src, copy2, &missing);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(copy, x, y), At(src, x, y));
            EXPECT_EQ(At(copy2, x, y), At(src, x, y));
        }

    struct Case {
        RenderTextureFormat format;
        float in, out;
    };
    // With 8 bits, 0.3 x 255 = 76.5 is rounded to 77, and values outside 0 to 1 are clamped. Half
    // floats keep such values but round them: near 1.4 the step is 1/1024, so 1433.6 steps become
    // 1434, or 1.400390625; near 0.4 it is 1/4096, so 1638.4 steps become 1638, or 0.39990234375.
    for (const Case& c : {Case{RenderTextureFormat::ARGB32, 0.3f, 77 / 255.0f}, Case{RenderTextureFormat::ARGB32, 1.4f, 1.0f},
                          Case{RenderTextureFormat::ARGB32, -0.4f, 0.0f}, Case{RenderTextureFormat::ARGBHalf, 1.4f, 1.400390625f},
                          Case{RenderTextureFormat::DefaultHDR, -0.4f, -0.39990234375f},
                          Case{RenderTextureFormat::ARGBFloat, 1.4f, 1.4f}, Case{RenderTextureFormat::R8, 0.5f, 128 / 255.0f}}) {
        RenderTexture t(1, 1, c.format);
        t.SetPixel(0, 0, {c.in, c.in, c.in, 1});
        EXPECT_FLOAT_EQ(t.GetPixel(0, 0).r, c.out) << int(c.format) << " " << c.in;
    }
}

TEST(BlitTest, RegisteredPassesRunWithMaterialThenGlobalProperties) {
    Shader::Register("Test/Scale", {ShaderPass{"Always", [](const FragCtx& c) {
                                                   Color s = c.SampleMain();
                                                   // The function runs for a single pixel; _Gain is
                                                   // looked up by name at that moment, so a property
                                                   // set between two blits takes effect.
                                                   const float k = c.Float("_Gain");
                                                   return Color{s.r * k, s.g * k, s.b * k, 1};
                                               }}});
    // Float targets, because an 8-bit one would clamp the 1.5 expected below to 1.
    RenderTexture src(2, 2, RenderTextureFormat::ARGBFloat), dst(2, 2, RenderTextureFormat::ARGBFloat);
    src.Clear({0.5f, 0.5f, 0.5f, 1});
    Material mat("Test/Scale");
    Shader::SetGlobalFloat("_Gain", 3);
    Graphics::Blit(src, dst, &mat, 0);
    EXPECT_FLOAT_EQ(dst.GetPixel(1, 1).r, 1.5f);  // the global
    mat.SetFloat("_Gain", 2);
    Graphics::Blit(src, dst, &mat, 0);
    EXPECT_FLOAT_EQ(dst.GetPixel(1, 1).r, 1.0f);  // the material's own value wins
    // The flag is set on the registered shader, not on the material, yet the existing material has
    // to follow it. The result falls back to the source's 0.5.
    Shader::Find("Test/Scale")->isSupported = false;
    Graphics::Blit(src, dst, &mat, 0);
    EXPECT_FLOAT_EQ(dst.GetPixel(1, 1).r, 0.5f);  // unsupported: a copy
    // The registration is global and would otherwise outlast this test.
    Shader::Unregister("Test/Scale");
}

TEST(RenderTexturePoolTest, ReleasedTargetsAreReusedAndIdleOnesEvicted) {
    // The counts below are exact, so whatever earlier tests left in the pool has to go first.
    RenderTexture::ResetPool();
    RenderTexture* a = RenderTexture::GetTemporary(4, 4);
    RenderTexture* b = RenderTexture::GetTemporary(4, 4, RenderTextureFormat::DefaultHDR);
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    // Comparing pointers shows that the target was reused and not merely replaced by one of the
    // same size.
    EXPECT_EQ(RenderTexture::GetTemporary(4, 4), a);  // the same descriptor comes back
    // The HDR alias is the half format: b is out, so another one is made.
    RenderTexture* c = RenderTexture::GetTemporary(4, 4, RenderTextureFormat::ARGBHalf);
    EXPECT_NE(c, b);
    EXPECT_EQ(c->format(), RenderTextureFormat::ARGBHalf);
    auto s = RenderTexture::poolStats();
    EXPECT_EQ(s.live, 3);
    EXPECT_EQ(s.peak, 3);
    // Four requests were made for three targets, since the second request for a 4 x 4 default
    // target got a back.
    EXPECT_EQ(s.created, 3);
    RenderTexture::ReleaseTemporary(a);
    // Three frames pass with a limit of two, so a, the one target given back, has been idle long
    // enough to go. The other two are still in use and are not touched.
    for (int i = 0; i < 3; ++i) RenderTexture::EndPoolFrame(2);
    s = RenderTexture::poolStats();
    EXPECT_EQ(s.idle, 0);  // evicted after two idle frames
    EXPECT_EQ(s.live, 2);  // checked-out targets stay
    RenderTexture::ResetPool();
}

TEST(ImageCodecTest, PngAndJpegRoundTrip) {
    Texture2D tex(4, 2);
    // The two coloured pixels sit in opposite corners, so an image flipped either way would not
    // match.
    tex.SetPixel(0, 0, kRed);
    tex.SetPixel(3, 1, kBlue);
    auto png = ImageCodec::EncodeToPNG(tex);
    auto back = Texture2D::Decode(png, "back");
    ASSERT_TRUE(back);
    // PNG loses nothing, so the bytes must be equal.
    EXPECT_EQ(back->rawData(), tex.rawData());
    // A single colour over one 8 x 8 JPEG block leaves little to lose; the tolerance of 4 below
    // covers the colour conversion and rounding.
    Texture2D flat(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) flat.SetPixel(x, y, {200, 100, 50, 255});
    auto jpg = ImageCodec::EncodeToJPG(flat, 95);
    auto j = Texture2D::Decode(jpg, "jpg");
    ASSERT_TRUE(j);
    EXPECT_NEAR(j->GetPixel(4, 4).r, 200, 4);
    EXPECT_NEAR(j->GetPixel(4, 4).b, 50, 4);

    // A Huffman table of more than 256 codes is refused before the decoder sees it.
    std::vector<uint8_t> bad = jpg;
    // Looks for the marker FF C4, which opens a Huffman table, starting after the two bytes that
    // open the file. The bound keeps the last byte written below, at i + 20, inside the data.
    for (size_t i = 2; i + 21 < bad.size(); ++i)
        if (bad[i] == 0xFF && bad[i + 1] == 0xC4) {
            // Two length bytes and one table id follow the marker, so the 16 code counts start at
            // i + 5. Set to 255 each they add up to 4080 codes.
            for (size_t k = 0; k < 16; ++k) bad[i + 5 + k] = 0xFF;  // 16 x 255 codes
            break;
        }
    std::string error;
    EXPECT_EQ(Texture2D::Decode(bad, "bad", &error), nullptr);
    // The message has to name the Huffman table; a null result alone could come from any other
    // decoding error.
    EXPECT_NE(error.find("Huffman"), std::string::npos) << error;
}

}  // namespace
