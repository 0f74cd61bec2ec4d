#pragma once
// The one way windows attach a click action to a button: the button's click listeners are
// replaced by the action, and a click that comes within the interval after the end of the last
// click accepted anywhere in the client is ignored, so a quick double tap cannot open a window
// twice or send a request twice. The interval runs on real time (a paused game still
// debounces). After the action, an accepted click plays its click sound through the sound hook,
// unless the stored effects volume ("sfx_volume", default 1) is 0. Main thread only.
#include <functional>
#include <string>

namespace engine {
class Button;
}

namespace framework {

class ButtonListener {
public:
    using Action = std::function<void()>;
    // Plays the click sound of an accepted click; an empty effect name means the common click
    // sound. Installed by the audio manager; empty until then (the click is silent).
    using ClickSound = std::function<void(const std::string& effectName)>;

    // Seconds of real time; tests install one they drive.
    using Clock = std::function<double()>;

    static constexpr float kDefaultInterval = 0.2f;
    static constexpr const char* kEffectsVolumeKey = "sfx_volume";

    // Replaces every click listener of the button with action. A null button does nothing.
    static void AddListener(engine::Button* button, Action action, const std::string& effectName = {},
                            float interval = kDefaultInterval);

    static void SetClickSound(ClickSound sound);
    static void SetClock(Clock clock);

    // Forgets the last accepted click (engine reset).
    static void Reset();
};

}  // namespace framework
