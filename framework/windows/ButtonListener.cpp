#include "framework/windows/ButtonListener.h"

#include <limits>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace framework {

namespace {
struct State {
    double lastAccepted = -std::numeric_limits<double>::infinity();
    ButtonListener::ClickSound sound;
    ButtonListener::Clock clock;
};

State& S() {
    static State s;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { ButtonListener::Reset(); }); });
    return s;
}

double Now() {
    const auto& s = S();
    return s.clock ? s.clock() : engine::Time::realtimeSinceStartup();
}

// The player's effects volume: no click sound when it is turned down to nothing.
bool EffectsAudible() { return engine::PlayerPrefs::GetFloat(ButtonListener::kEffectsVolumeKey, 1.0f) > 0; }
}  // namespace

void ButtonListener::AddListener(engine::Button* button, Action action, const std::string& effectName, float interval) {
    if (!button) return;
    S();
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([action = std::move(action), effectName, interval] {
        if (Now() - S().lastAccepted <= double(interval)) return;
        if (action) action();
        // Counted from the end of the action, so a slow action cannot be followed at once.
        auto& s = S();
        s.lastAccepted = Now();
        if (s.sound && EffectsAudible()) s.sound(effectName);
    });
}

void ButtonListener::SetClickSound(ClickSound sound) { S().sound = std::move(sound); }
void ButtonListener::SetClock(Clock clock) { S().clock = std::move(clock); }

void ButtonListener::Reset() {
    auto& s = S();
    s.lastAccepted = -std::numeric_limits<double>::infinity();
    s.sound = nullptr;
    s.clock = nullptr;
}

}  // namespace framework
