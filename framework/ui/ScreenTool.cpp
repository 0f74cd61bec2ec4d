/*
 * Renders the screen or one camera into an off-screen target, copies the pixels to a texture,
 * saves it as PNG and reports it. The three capture methods differ in what they render and when,
 * then meet in Keep, which takes ownership of the texture, and Finish, which writes the file and
 * runs the callback. Since one texture is kept at a time, each capture ends the life of the one
 * before it.
 */
#include "framework/ui/ScreenTool.h"

#include <algorithm>
#include <cmath>

#include "framework/logging/CompositeFormat.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/MCanvasScaler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

namespace framework {

namespace {
// The holder is allocated once and never deleted, so no static destructor runs at exit. Its
// contents are released by the engine's reset hook, registered along with it, and the next
// Instance call builds a new tool.
std::unique_ptr<ScreenTool>& slot() {
    static std::unique_ptr<ScreenTool>* s = [] {
        auto* p = new std::unique_ptr<ScreenTool>;
        engine::Engine::AddResetHook([p] { p->reset(); });
        return p;
    }();
    return *s;
}

std::string RectText(const engine::Rect& r) {
    char b[128];
    std::snprintf(b, sizeof b, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
    return b;
}

// Truncation of a size to whole pixels, safe for any float.
int Pixels(float v) { return std::isfinite(v) ? int(std::clamp(v, 0.0f, float(engine::Texture2D::kMaxSide))) : 0; }

// Draws the screen again into a target of full screen size, then copies the w by h area whose
// corner is at x, y.
std::unique_ptr<engine::Texture2D> ReadScreen(int x, int y, int w, int h) {
    engine::RenderTexture screen(std::max(0, engine::Screen::width()), std::max(0, engine::Screen::height()));
    engine::SceneDrawer::DrawScreen(screen);
    auto tex = std::make_unique<engine::Texture2D>(w, h, "ScreenShot");
    screen.ReadInto(*tex, x, y);
    return tex;
}
}  // namespace

ScreenTool* ScreenTool::Instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<ScreenTool>();
    return s.get();
}

void ScreenTool::ResetInstance() { slot().reset(); }

// The old texture is destroyed by this assignment, so raw pointers from an earlier capture,
// including lastCapture, must not be used afterwards.
engine::Texture2D* ScreenTool::Keep(std::unique_ptr<engine::Texture2D> t) {
    last_ = std::move(t);
    return last_.get();
}

// A failed write is logged but does not stop the callback: the texture in memory is still good to
// show.
void ScreenTool::Finish(engine::Texture2D* tex, const std::string& fileName, engine::Rect rect, const ScreenCall& cb) {
    std::string error;
    if (!engine::ImageCodec::WriteFile(fileName, engine::ImageCodec::EncodeToPNG(*tex), &error)) {
        MJDebug::LogError(error);
    } else {
        MJDebug::Log(FormatComposite("截取了一张图片: {0}", {engine::Value(fileName)}));
    }
    if (cb) cb(tex, rect);
}

// The file name and callback are taken by value because the coroutine suspends before using them,
// when the caller's own objects may be gone.
engine::Routine ScreenTool::ScreenShotTex(std::string fileName, ScreenCall callBack) {
    co_await engine::WaitForEndOfFrame{};
    const int w = std::max(0, engine::Screen::width()), h = std::max(0, engine::Screen::height());
    engine::Texture2D* tex = Keep(ReadScreen(0, 0, w, h));
    Finish(tex, fileName, {0, 0, float(w), float(h)}, callBack);
}

engine::Routine ScreenTool::ScreenCapture(engine::Rect rect, engine::Vector3 positon, std::string fileName, ScreenCall callBack) {
    co_await engine::WaitForEndOfFrame{};
    MJDebug::Log("ScreenCapture1 rect = " + RectText(rect));
    rect = _handData(rect, positon);
    MJDebug::Log("ScreenCapture rect = " + RectText(rect));
    // The size test precedes the read, so the last capture is kept when the area is empty. The
    // callback is not run in that case.
    if (rect.width < 1 || rect.height < 1) {
        MJDebug::LogWarning("ScreenCapture: the area is empty; nothing captured");
        co_return;
    }
    engine::Texture2D* tex = Keep(ReadScreen(Pixels(rect.x), Pixels(rect.y), Pixels(rect.width), Pixels(rect.height)));
    Finish(tex, fileName, rect, callBack);
}

engine::Texture2D* ScreenTool::CameraCapture(engine::Camera* camera, engine::Rect rect, const std::string& fileName,
                                             ScreenCall callBack) {
    // The whole target is captured, so the callback gets a rectangle starting at 0, 0 with the
    // requested size.
    rect.x = 0;
    rect.y = 0;
    if (!camera) return nullptr;
    engine::RenderTexture* rt = engine::RenderTexture::GetTemporary(Pixels(rect.width), Pixels(rect.height));
    camera->gameObject()->SetActive(true);
    // The camera's own target is put back before the temporary one is released, so the camera
    // never points at a released texture. The pixels have to be copied out before that release
    // too.
    engine::RenderTexture* old = camera->targetTexture();
    camera->set_targetTexture(rt);
    camera->Render();
    auto tex = std::make_unique<engine::Texture2D>(rt->width(), rt->height(), "ScreenShot");
    rt->ReadInto(*tex);
    camera->set_targetTexture(old);
    engine::RenderTexture::ReleaseTemporary(rt);
    engine::Texture2D* kept = Keep(std::move(tex));
    Finish(kept, fileName, rect, callBack);
    return kept;
}

// Without a scaler the screen itself serves as the reference. The size checks are written as
// negated comparisons so that NaN also ends in the empty area.
engine::Rect ScreenTool::_handData(engine::Rect rect, engine::Vector3) const {
    const float W = float(engine::Screen::width()), H = float(engine::Screen::height());
    const engine::Vector2 ref = canvasScaler ? canvasScaler->referenceResolution : engine::Vector2{W, H};
    // Without a size there is nothing to scale: an empty area at the centre.
    if (!(rect.width > 0) || !(rect.height > 0) || !(ref.x > 0) || !(ref.y > 0))
        return {W * 0.5f, H * 0.5f, 0, 0};
    float scale;
    if (rect.width <= ref.x && rect.height <= ref.y) {
        scale = W / rect.width;
    } else {
        const float a = rect.width / rect.height, r = ref.x / ref.y;
        // Equal aspects fit the width, as a wider rectangle would.
        scale = a < r ? W / ref.x : a > r ? H / ref.y : W / ref.x;
    }
    // Sizes are cut to whole pixels and limited to the screen, then centred. Example: 960 x 400
    // with a 1920 x 1080 reference on a 1920 x 1080 screen scales by 2 to 1920 x 800, placed at 0,
    // 140.
    const float width = std::min(W, std::trunc(scale * rect.width));
    const float height = std::min(H, std::trunc(scale * rect.height));
    return {(W - width) * 0.5f, (H - height) * 0.5f, width, height};
}

}  // namespace framework
