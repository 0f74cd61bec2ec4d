/*
 * Draws a small dialog scene into a 320 by 180 texture and compares it pixel by pixel with a PNG
 * kept in the source tree. The scene is built in code, rendered through SceneDrawer and encoded,
 * and the encoded image can first be stored as the new reference. The comparison lets a small
 * share of pixels differ, and three direct probes then check layout and blending without relying
 * on the reference.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/assets/Texture2D.h"
#include "platform/core/GameObject.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneDrawer.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace {

using namespace engine;

// Built on the source directory fixed at compile time, so the working directory of the test run
// does not matter and an update writes into the source tree.
std::filesystem::path Reference() {
    return std::filesystem::path(CLIENT_SOURCE_DIR) / "platform" / "tests" / "data" / "notice_window.png";
}

// Needs an object that already has a RectTransform. With equal anchors the size is absolute; with
// stretched anchors it is added to the parent's span, so Body's {-20, -40} inside the 200 by 110
// frame gives 180 by 70.
RectTransform* Place(GameObject* go, Vector2 amin, Vector2 amax, Vector2 size, Vector2 pos) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->set_anchorMin(amin);
    rt->set_anchorMax(amax);
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return rt;
}

class ScreenshotReferenceTest : public engine::testing::EngineTest {};

// A notice dialog over a dimmed hall, seen through an orthographic UI camera.
TEST_F(ScreenshotReferenceTest, ASampleWindowMatchesItsReference) {
    Screen::SetResolution(320, 180);
    auto* camObj = GameObject::Create("UICamera1");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->backgroundColor = {0.1f, 0.1f, 0.15f, 1};
    auto* canvasObj = CreateUIObject("UICanvas1");
    auto* canvas = canvasObj->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->set_worldCamera(cam);
    auto* hall = CreateUIObject("Hall", canvasObj->transform());
    Place(hall, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    hall->AddComponent<Image>()->set_color({0.06f, 0.22f, 0.19f, 1});
    // Siblings draw in order, so this black layer has to come after Hall to darken it and before
    // Frame to leave the dialog bright.
    auto* dim = CreateUIObject("AlphaBG", canvasObj->transform());
    Place(dim, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    dim->AddComponent<Image>()->set_color({0, 0, 0, 0.6f});
    auto* frame = CreateUIObject("Frame", canvasObj->transform());
    Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 110}, {0, 0});
    frame->AddComponent<Image>()->set_color({0.96f, 0.92f, 0.82f, 1});
    auto* header = CreateUIObject("Header", frame->transform());
    // The anchors lie on the frame's top edge and -13 is half the height of 26, so the header
    // hangs just inside. The frame covers y 35 to 145, counted from the bottom, and the header 119
    // to 145.
    Place(header, {0, 1}, {1, 1}, {0, 26}, {0, -13});
    header->AddComponent<Image>()->set_color({0.7f, 0.15f, 0.12f, 1});
    auto* caption = CreateUIObject("Caption", header->transform());
    Place(caption, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = caption->AddComponent<Text>();
    t->set_text("Notice");
    t->fontSize = 16;
    t->alignment = TextAnchor::MiddleCenter;
    auto* body = CreateUIObject("Body", frame->transform());
    Place(body, {0, 0}, {1, 1}, {-20, -40}, {0, -8});
    auto* bt = body->AddComponent<Text>();
    bt->set_text("Welcome to the game hall!");
    bt->fontSize = 12;
    bt->alignment = TextAnchor::MiddleCenter;
    bt->set_color({0.2f, 0.15f, 0.1f, 1});

    RenderTexture screen(320, 180);
    SceneDrawer::DrawScreen(screen);
    const auto png = ImageCodec::EncodeToPNG(screen);
    // The variable only has to exist; its value is not looked at. The run then goes on and
    // compares against the file it has just written.
    if (std::getenv("CLIENT_UPDATE_REFERENCES")) {
        std::filesystem::create_directories(Reference().parent_path());
        ASSERT_TRUE(ImageCodec::WriteFile(Reference().string(), png));
    }
    std::ifstream f(Reference(), std::ios::binary);
    ASSERT_TRUE(f) << "no reference at " << Reference() << " (CLIENT_UPDATE_REFERENCES=1 writes it)";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
    auto ref = Texture2D::Decode(bytes, "reference");
    ASSERT_TRUE(ref);
    ASSERT_EQ(ref->width(), 320);
    ASSERT_EQ(ref->height(), 180);
    // Within a tolerance: glyph edges may differ a little between font builds; the panels not.
    int off = 0, maxDiff = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const Color c = screen.GetPixel(x, y);
            const Color32 r = ref->GetPixel(x, y);
            // The largest of the three channel differences counts, on the 0 to 255 scale. Alpha is
            // left out.
            const int d = std::max({std::abs(int(std::lround(c.r * 255)) - r.r), std::abs(int(std::lround(c.g * 255)) - r.g),
                                    std::abs(int(std::lround(c.b * 255)) - r.b)});
            maxDiff = std::max(maxDiff, d);
            if (d > 8) ++off;
        }
    // One percent of 57600 pixels is 576, so at most 575 may be off by more than 8.
    EXPECT_LT(off, 320 * 180 / 100) << "max difference " << maxDiff;
    // The panels are where they belong: the header's red, the frame's paper, the dimmed hall.
    EXPECT_EQ(screen.GetPixel(70, 125).r > 0.6f, true);
    EXPECT_NEAR(screen.GetPixel(100, 50).g, 0.92f, 0.01f);
    // Black at alpha 0.6 leaves 0.4 of the hall's green: 0.22 * 0.4 = 0.088.
    EXPECT_NEAR(screen.GetPixel(5, 5).g, 0.22f * 0.4f, 0.01f);
}

}  // namespace
