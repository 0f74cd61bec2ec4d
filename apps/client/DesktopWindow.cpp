/*
 * Shows a render target in an SDL window and turns the window's mouse events into engine input.
 * Open creates the SDL objects that Present and PumpEvents then share, so both need a window that
 * Open returned. The engine counts y from the bottom and SDL from the top: Present reverses the
 * rows on the way out, and PumpEvents reverses y on the way in. Without SDL2 the same methods are
 * built as stubs and Open returns null.
 */
#include "apps/client/DesktopWindow.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GUI.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

#if CLIENT_HAS_SDL2
#include <SDL.h>
#endif

namespace client {

#if CLIENT_HAS_SDL2

struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    std::vector<uint8_t> rows;
    // True while the left button is held; motion becomes a touch move only then.
    bool down = false;
};

// The object exists only once SDL_Init has succeeded, so the destructor's SDL_QuitSubSystem has a
// start to undo. A later failure returns null and lets that destructor release what was made.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, int width, int height, std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<DesktopWindow> w(new DesktopWindow);
    w->impl_ = std::make_unique<Impl>();
    // A window of at most 1280 pixels wide showing the whole screen, scaled.
    int ww = width, wh = height;
    if (ww > 1280) {
        // Height first, while ww still holds the old width: 2560 x 1440 gives 1440 * 1280 / 2560 =
        // 720.
        wh = wh * 1280 / ww;
        ww = 1280;
    }
    w->impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(ww, 1),
                                        std::max(wh, 1), 0);
    if (w->impl_->window) w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_SOFTWARE);
    // A failed window leaves the renderer null too, so this test covers both calls.
    if (!w->impl_->renderer) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

DesktopWindow::~DesktopWindow() {
    if (!impl_) return;
    // The texture belongs to the renderer and goes first; destroying the renderer would free it
    // and leave this pointer stale.
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopWindow::Present(const engine::RenderTexture& screen) {
    Impl& m = *impl_;
    if (screen.format() != engine::RenderTextureFormat::ARGB32 || screen.width() == 0 || screen.height() == 0) return;
    if (!m.texture || m.texW != screen.width() || m.texH != screen.height()) {
        if (m.texture) SDL_DestroyTexture(m.texture);
        // On a little-endian machine this SDL format is R, G, B, A in memory, the byte order the
        // copied rows are taken to have.
        m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, screen.width(), screen.height());
        m.texW = screen.width();
        m.texH = screen.height();
    }
    // After a failed creation the texture is null, so the next call tries again even at the same
    // size.
    if (!m.texture) return;
    // Rows bottom first in the target, top first in the window.
    const size_t row = size_t(m.texW) * 4;
    m.rows.resize(row * size_t(m.texH));
    for (int y = 0; y < m.texH; ++y)
        std::copy_n(screen.bytes() + size_t(m.texH - 1 - y) * row, row, m.rows.data() + size_t(y) * row);
    SDL_UpdateTexture(m.texture, nullptr, m.rows.data(), int(row));
    SDL_RenderClear(m.renderer);
    SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
    SDL_RenderPresent(m.renderer);
}

bool DesktopWindow::PumpEvents() {
    Impl& m = *impl_;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m.window, &ww, &wh);
    // Window pixels (top-left) to screen pixels (bottom-left).
    auto toScreen = [&](int x, int y) {
        // In a 640 x 360 window on a 1280 x 720 screen both factors are 2, so a press at (100, 50)
        // becomes (200, 720 - 100 = 620).
        const float sx = float(engine::Screen::width()) / float(std::max(ww, 1));
        const float sy = float(engine::Screen::height()) / float(std::max(wh, 1));
        return engine::Vector2{float(x) * sx, float(engine::Screen::height()) - float(y) * sy};
    };
    SDL_Event e;
    bool open = true;
    engine::EventSystem* es = engine::EventSystem::current();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                m.down = true;
                if (es) es->InjectPointerDown(toScreen(e.button.x, e.button.y));
                engine::Input::Touch(engine::TouchPhase::Began, toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (es) es->InjectPointerMove(toScreen(e.motion.x, e.motion.y));
                if (m.down) engine::Input::Touch(engine::TouchPhase::Moved, toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT) break;
                m.down = false;
                const engine::Vector2 p = toScreen(e.button.x, e.button.y);
                if (es) es->InjectPointerUp(p);
                engine::Input::Touch(engine::TouchPhase::Ended, p);
                // InjectClick takes y from the top, so the flip made by toScreen is undone.
                engine::GUI::InjectClick({p.x, float(engine::Screen::height()) - p.y});
                break;
            }
            default: break;
        }
    }
    return open;
}

void DesktopWindow::Quit() {
    engine::Engine::Quit();
    // _Exit neither flushes stdio nor runs destructors, so buffered lines would be lost without
    // these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // The roads' servers and sockets are torn down by the process exit.
    std::_Exit(0);
}

#else

struct DesktopWindow::Impl {};

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string&, int, int, std::string* error) {
    if (error) *error = "this client was built without SDL2 (install libsdl2-dev and configure again)";
    return nullptr;
}
DesktopWindow::~DesktopWindow() = default;
void DesktopWindow::Present(const engine::RenderTexture&) {}
bool DesktopWindow::PumpEvents() { return true; }
void DesktopWindow::Quit() { std::_Exit(0); }

#endif

}  // namespace client
