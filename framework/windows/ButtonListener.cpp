#include "framework/windows/ButtonListener.h"

#include <limits>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace framework {

namespace {
struct State {
    double lastAccepted = -std::numeric_limits<double>::infinity();
    ButtonListener::ClickSound sound;
};
State& S() {
    static State s;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { ButtonListener::Reset(); }); });
    return s;
}
}  // namespace

void ButtonListener::AddListener(engine::Button* button, Action action, const std::string& effectName, float interval) {
    if (!button) return;
    S();
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([action = std::move(action), effectName, interval] {
        auto& s = S();
        const double now = engine::Time::unscaledTime();
        if (now - s.lastAccepted < interval) return;
        s.lastAccepted = now;
        if (s.sound) s.sound(effectName);
        if (action) action();
    });
}

void ButtonListener::SetClickSound(ClickSound sound) { S().sound = std::move(sound); }

void ButtonListener::Reset() {
    auto& s = S();
    s.lastAccepted = -std::numeric_limits<double>::infinity();
    s.sound = nullptr;
}

}  // namespace framework
