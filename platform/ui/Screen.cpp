/*
 * Keeps the screen's size, dpi and safe area in one shared state that the static accessors read
 * and write, and that an engine reset returns to its defaults.
 */
#include "platform/ui/Screen.h"

#include "platform/core/Engine.h"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = 320;
    bool hasSafeArea = false;
    Rect safeArea;
};

// The first access also registers the reset hook, exactly once. The hook assigns over the same
// object, so references to it stay valid.
ScreenState& State() {
    static ScreenState s;
    static const bool hooked = [] {
        Engine::AddResetHook([] { State() = ScreenState{}; });
        return true;
    }();
    (void)hooked;
    return s;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
// Negative sizes are stored as 0.
void Screen::SetResolution(int width, int height) {
    State().width = width < 0 ? 0 : width;
    State().height = height < 0 ? 0 : height;
}
void Screen::SetDpi(float dpi) { State().dpi = dpi; }
Rect Screen::safeArea() {
    const ScreenState& s = State();
    return s.hasSafeArea ? s.safeArea : Rect(0, 0, float(s.width), float(s.height));
}
void Screen::SetSafeArea(const Rect& area) {
    State().safeArea = area;
    State().hasSafeArea = true;
}
void Screen::ClearSafeArea() { State().hasSafeArea = false; }

}  // namespace engine
