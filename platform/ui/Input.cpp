/*
 * Keeps one shared list of touches that the host writes and callers read by index. Reports for
 * finger 0 are merged into a single entry, and EndFrame ages the list.
 */
#include "platform/ui/Input.h"

#include "platform/core/Engine.h"

namespace engine {

namespace {
std::vector<TouchInfo>& touches() {
    // Never freed, so the pointer held by the reset hook stays valid. The initializer runs once,
    // which registers the hook once.
    static std::vector<TouchInfo>* t = [] {
        auto* v = new std::vector<TouchInfo>;
        Engine::AddResetHook([v] { v->clear(); });
        return v;
    }();
    return *t;
}
}  // namespace

int Input::touchCount() { return int(touches().size()); }

TouchInfo Input::GetTouch(int index) {
    const auto& t = touches();
    return index >= 0 && size_t(index) < t.size() ? t[size_t(index)] : TouchInfo{};
}

void Input::Touch(TouchPhase phase, Vector2 position) {
    auto& t = touches();
    for (auto& x : t)
        if (x.fingerId == 0) {
            // A press and release within one frame keeps the press visible until the frame ends.
            if (!(x.phase == TouchPhase::Began && phase == TouchPhase::Moved)) x.phase = phase;
            // Updated even when the phase stays Began, so a press followed by a move in one frame
            // reads as Began at the newer point.
            x.position = position;
            return;
        }
    t.push_back({0, position, phase});
}

void Input::SetTouches(std::vector<TouchInfo> t) { touches() = std::move(t); }

void Input::EndFrame() {
    auto& t = touches();
    std::erase_if(t, [](const TouchInfo& x) { return x.phase == TouchPhase::Ended || x.phase == TouchPhase::Canceled; });
    for (auto& x : t)
        if (x.phase == TouchPhase::Began || x.phase == TouchPhase::Moved) x.phase = TouchPhase::Stationary;
}

}  // namespace engine
