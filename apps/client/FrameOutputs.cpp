#include "apps/client/FrameOutputs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apps/client/DesktopWindow.h"
#include "apps/client/RunOptions.h"
#include "platform/core/GameObject.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

namespace client {

namespace {

struct State {
    FrameOutputOptions options;
    int frame = 0;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<engine::RenderTexture> screen;
};

State& state() {
    static State s;
    return s;
}

// A name safe as a file name: letters, digits, '-', '_' kept, anything else '_'.
std::string FileName(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out.empty() ? "camera" : out;
}

engine::RenderTexture& Screen() {
    auto& s = state().screen;
    const int w = std::max(1, engine::Screen::width()), h = std::max(1, engine::Screen::height());
    if (!s || s->width() != w || s->height() != h) s = std::make_unique<engine::RenderTexture>(w, h);
    return *s;
}

}  // namespace

bool FrameOutputs::Configure(const FrameOutputOptions& options) {
    State& s = state();
    s.options = options;
    if (!options.screenshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
        if (ec) {
            std::fprintf(stderr, "client: cannot create %s: %s\n", options.screenshotDir.c_str(), ec.message().c_str());
            return false;
        }
    }
    if (options.window) {
        std::string error;
        s.window = DesktopWindow::Open("Game hall client", engine::Screen::width(), engine::Screen::height(), &error);
        if (!s.window) {
            std::fprintf(stderr, "client: --window: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

int FrameOutputs::frame() { return state().frame; }

bool FrameOutputs::WriteScreenshots(const std::string& dir, int frame, std::string* error) {
    const std::string n = std::to_string(frame);
    for (engine::Camera* cam : engine::Camera::allCameras()) {
        cam->Render();
        const engine::RenderTexture* out = cam->targetTexture() ? cam->targetTexture() : cam->output();
        if (!out) continue;
        const std::string path = (std::filesystem::path(dir) / (FileName(cam->gameObject()->name()) + "-" + n + ".png")).string();
        if (!engine::ImageCodec::WriteFile(path, engine::ImageCodec::EncodeToPNG(*out), error)) return false;
    }
    engine::RenderTexture& screen = Screen();
    engine::SceneDrawer::DrawScreen(screen);
    const std::string path = (std::filesystem::path(dir) / ("screen-" + n + ".png")).string();
    if (!engine::ImageCodec::WriteFile(path, engine::ImageCodec::EncodeToPNG(screen), error)) return false;
    Step("screenshot " + path);
    return true;
}

void FrameOutputs::AfterFrame() {
    State& s = state();
    ++s.frame;
    const auto& o = s.options;
    if (!o.screenshotDir.empty()) {
        const bool chosen = o.screenshotFrames.empty()
                                ? s.frame % kDefaultEvery == 0
                                : std::find(o.screenshotFrames.begin(), o.screenshotFrames.end(), s.frame) != o.screenshotFrames.end();
        std::string error;
        if (chosen && !WriteScreenshots(o.screenshotDir, s.frame, &error))
            std::fprintf(stderr, "client: screenshot: %s\n", error.c_str());
    }
    if (s.window) {
        engine::RenderTexture& screen = Screen();
        engine::SceneDrawer::DrawScreen(screen);
        s.window->Present(screen);
        if (!s.window->PumpEvents()) {
            // Closing the window quits the client.
            Step("window closed: quitting");
            s.window->Quit();
        }
        engine::Input::EndFrame();
    }
}

void FrameOutputs::Shutdown() {
    State& s = state();
    s.window.reset();
    s.screen.reset();
}

}  // namespace client
