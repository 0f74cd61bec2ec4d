// The CPU renderer on one core at 1280 x 720: the sample hall (a full-screen panel with its
// banner, title and three buttons, the backdrop, a dialog with its texts), one full-screen
// textured quad, and 1,000 glyphs of text. Each is followed by its anchor, a plain loop writing
// the same pixels, so the ratio is read from one run. Targets: hall under 4 ms, quad under
// 1.5 ms, glyphs under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Texture2D.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace {

// The plain anchor further down hard-codes the dialog's pixel bounds for this size, so changing
// either number means working those bounds out again.
constexpr int kW = 1280, kH = 720;

// Returning the RectTransform lets a call be nested as the parent argument of Label. The component
// lookup is not checked, so go must already carry a RectTransform, as the objects from
// CreateUIObject do here.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 amin, engine::Vector2 amax, engine::Vector2 size,
                             engine::Vector2 pos) {
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->set_anchorMin(amin);
    rt->set_anchorMax(amax);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return rt;
}

// The label has no place of its own: anchors 0 to 1 with zero size and offset stretch it over its
// parent, so the parent's rectangle decides where the centred text lands.
engine::Text* Label(engine::Transform* parent, const std::string& s, int size) {
    auto* go = engine::CreateUIObject("Label", parent);
    Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = go->AddComponent<engine::Text>();
    t->set_text(s);
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    return t;
}

// Owned at file scope because the RawImage is given only a bare pointer, and the texture has to
// outlive HallScene for the drawing that follows.
std::unique_ptr<engine::Texture2D> banner;

void HallScene() {
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count. Each call therefore starts from a reset engine, and the reset comes before
    // the assignment below frees the previous banner.
    engine::Engine::Reset();
    engine::Screen::SetResolution(kW, kH);
    banner = std::make_unique<engine::Texture2D>(320, 96);
    // The gradient stays within a byte: red ends at 200 + 319 / 6 = 253 and green at 120 + 95 =
    // 215.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 320; ++x) banner->SetPixel(x, y, {uint8_t(200 + x / 6), uint8_t(120 + y), 40, 255});
    auto* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* hall = engine::CreateUIObject("HallPanel", canvas->transform());
    Place(hall, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    hall->AddComponent<engine::Image>()->set_color({0.06f, 0.22f, 0.19f, 1});
    auto* b = engine::CreateUIObject("Banner", hall->transform());
    Place(b, {0.5f, 1}, {0.5f, 1}, {640, 192}, {0, -150});
    b->AddComponent<engine::RawImage>()->set_texture(banner.get());
    Label(Place(engine::CreateUIObject("Title", hall->transform()), {0.5f, 1}, {0.5f, 1}, {900, 80}, {0, -300}), "Game Hall", 60);
    // Offsets are -330, 0 and 330, so buttons 280 wide leave gaps of 50.
    for (int i = 0; i < 3; ++i) {
        auto* btn = engine::CreateUIObject("Button", hall->transform());
        Place(btn, {0.5f, 0}, {0.5f, 0}, {280, 120}, {float(i - 1) * 330, 150});
        btn->AddComponent<engine::Image>()->set_color({0.8f, 0.3f, 0.2f, 1});
        Label(btn->transform(), i == 0 ? "Mahjong" : i == 1 ? "Fishing" : "Cards", 40);
    }
    // Created after the hall panel and before the dialog frame, so that it dims the first and
    // leaves the second at full colour. An alpha of 247/255 lets 8/255 of the hall through.
    auto* bg = engine::CreateUIObject("AlphaBG", canvas->transform());
    Place(bg, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    bg->AddComponent<engine::Image>()->set_color({0, 0, 0, 247 / 255.0f});
    auto* frame = engine::CreateUIObject("Frame", canvas->transform());
    Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {700, 400}, {0, 0});
    frame->AddComponent<engine::Image>()->set_color({0.96f, 0.92f, 0.82f, 1});
    auto* header = engine::CreateUIObject("Header", frame->transform());
    Place(header, {0, 1}, {1, 1}, {0, 80}, {0, -40});
    header->AddComponent<engine::Image>()->set_color({0.7f, 0.15f, 0.12f, 1});
    Label(header->transform(), "Notice", 40);
    // With stretched anchors the size is a difference from the parent: 700 - 80 = 620 wide and 400
    // - 220 = 180 high.
    Label(Place(engine::CreateUIObject("Text", frame->transform()), {0, 0}, {1, 1}, {-80, -220}, {0, 10}),
          "Welcome to the game hall!\nThe season match opens at 20:00.", 30);
}

void BM_DrawSampleHall(benchmark::State& state) {
    HallScene();
    engine::RenderTexture screen(kW, kH);
    engine::SceneDrawer::DrawOverlays(screen);  // glyphs rasterised once
    for (auto _ : state) {
        // Clearing is part of the timed frame, as the memset is in the anchor.
        screen.Clear(engine::Color::black());
        engine::SceneDrawer::DrawOverlays(screen);
        benchmark::DoNotOptimize(screen.bytes());
    }
    // Reset the engine first: the scene's RawImage was given a pointer to the banner, which is
    // freed next.
    engine::Engine::Reset();
    banner.reset();
}
BENCHMARK(BM_DrawSampleHall)->Unit(benchmark::kMillisecond);

// The anchor: the same layers filled plainly (panel, backdrop blended, the dialog's area).
void BM_DrawSampleHallAnchor(benchmark::State& state) {
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (auto _ : state) {
        std::memset(px.data(), 0, px.size());
        // The hall panel's colour in bytes: 0.06, 0.22 and 0.19 times 255 round to 15, 56 and 48.
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 15, px[i + 1] = 56, px[i + 2] = 48, px[i + 3] = 255;
        // Stands in for blending the black backdrop: 8/256 approximates the 8/255 that shows
        // through, so 56 becomes 448 >> 8 = 1. It runs over all four channels, alpha included.
        for (size_t i = 0; i < px.size(); i++) px[i] = uint8_t((px[i] * 8) >> 8);
        // The 700 x 400 dialog centred on the screen: (720 - 400) / 2 = 160 and (1280 - 700) / 2 =
        // 290.
        for (int y = 160; y < 560; ++y)
            for (int x = 290; x < 990; ++x) {
                uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
                p[0] = 245, p[1] = 235, p[2] = 209, p[3] = 255;
            }
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_DrawSampleHallAnchor)->Unit(benchmark::kMillisecond);

void BM_FullScreenTexturedQuad(benchmark::State& state) {
    engine::Texture2D tex(kW, kH);
    // The casts wrap, so the gradient repeats every 256 pixels in both directions.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) tex.SetPixel(x, y, {uint8_t(x), uint8_t(y), 128, 255});
    engine::RenderTexture target(kW, kH);
    engine::Rasterizer r(target);
    // Holds a pointer into tex's pixels, so tex must stay alive and unchanged in size while src is
    // in use.
    engine::TextureSource src{tex.rawData().data(), kW, kH, 4, false, engine::FilterMode::Point};
    const float W = float(kW), H = float(kH);
    // Corners run around the screen with texture coordinates from 0 to 1. Texture and target have
    // the same size, so a texel falls on each pixel. The two triangles share the a-c diagonal and
    // wind the same way.
    engine::RasterVertex a{0, 0, 0, 0}, b{0, H, 0, 1}, c{W, H, 1, 1}, d{W, 0, 1, 0};
    for (auto _ : state) {
        r.DrawTriangle(a, b, c, &src);
        r.DrawTriangle(c, d, a, &src);
        benchmark::DoNotOptimize(target.bytes());
    }
}
BENCHMARK(BM_FullScreenTexturedQuad)->Unit(benchmark::kMillisecond);

void BM_FullScreenTexturedQuadAnchor(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(kW) * kH * 4, 7), dst(src.size());
    for (auto _ : state) {
        // Copies three channels and writes alpha as a constant.
        for (size_t i = 0; i < src.size(); i += 4)
            dst[i] = src[i], dst[i + 1] = src[i + 1], dst[i + 2] = src[i + 2], dst[i + 3] = 255;
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_FullScreenTexturedQuadAnchor)->Unit(benchmark::kMillisecond);

void BM_ThousandGlyphs(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Screen::SetResolution(kW, kH);
    auto* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* go = engine::CreateUIObject("Text", canvas->transform());
    Place(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = 16;
    std::string s;
    for (int i = 0; i < 1000; ++i) s += char('a' + i % 26);
    t->set_text(s);
    engine::RenderTexture screen(kW, kH);
    // An untimed first draw, so the 26 distinct letters are already rasterised when timing starts.
    engine::SceneDrawer::DrawOverlays(screen);
    for (auto _ : state) {
        // There is no Clear here, unlike the hall: frames are drawn over one another and the time
        // is that of the text alone.
        engine::SceneDrawer::DrawOverlays(screen);
        benchmark::DoNotOptimize(screen.bytes());
    }
    // Written by hand, so keep it equal to the length of the string built above.
    state.counters["glyphs"] = 1000;
    engine::Engine::Reset();
}
BENCHMARK(BM_ThousandGlyphs)->Unit(benchmark::kMicrosecond);

// The anchor: 1,000 boxes of a 16 px glyph's size blended plainly.
void BM_ThousandGlyphsAnchor(benchmark::State& state) {
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    for (auto _ : state) {
        for (int g = 0; g < 1000; ++g) {
            // Boxes advance 9 pixels and wrap into rows 19 apart: g = 141 gives x0 = 1269 in row
            // 0, g = 142 gives x0 = 8 and y0 = 19. The moduli leave margins of 10 and 20, so an 8
            // x 12 box never leaves the buffer.
            const int x0 = (g * 9) % (kW - 10), y0 = ((g * 9) / (kW - 10)) * 19 % (kH - 20);
            for (int y = y0; y < y0 + 12; ++y)
                for (int x = x0; x < x0 + 8; ++x) {
                    uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
                    // A half-and-half blend with white, computed in int so the sum cannot
                    // overflow. The buffer is not cleared between iterations, so values climb from
                    // 0 to 127, 191 and on to 254, where they stay; the work per pixel is
                    // unchanged.
                    p[0] = uint8_t((p[0] + 255) >> 1), p[1] = uint8_t((p[1] + 255) >> 1), p[2] = uint8_t((p[2] + 255) >> 1);
                }
        }
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_ThousandGlyphsAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
