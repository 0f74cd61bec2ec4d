#pragma once
// The client's screen in a desktop window (SDL2): each frame shows the screen picture, and
// mouse presses, moves and releases reach the event system as pointer input (and the
// immediate-mode GUI as clicks). Built without SDL2, Open reports that it cannot.
#include <memory>
#include <string>

namespace engine {
class RenderTexture;
}

namespace client {

class DesktopWindow {
public:
    static std::unique_ptr<DesktopWindow> Open(const std::string& title, int width, int height, std::string* error);
    ~DesktopWindow();
    void Present(const engine::RenderTexture& screen);
    // Routes the pending input; false once the window was closed.
    bool PumpEvents();
    // Quits the engine and ends the process (the window's close button).
    [[noreturn]] void Quit();

private:
    DesktopWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
