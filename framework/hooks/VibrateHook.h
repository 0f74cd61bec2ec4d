#pragma once
// The device's short handheld vibration lives in the native bridge (services), above the
// framework's vibration switch; the bridge installs it here when it starts. Until then a
// vibration does nothing. Main thread only.
#include <functional>

namespace framework {

class VibrateHook {
public:
    static void Install(std::function<void()> vibrate);
    static bool Installed();
    // One short vibration through the installed bridge; nothing without one.
    static void Vibrate();
    static void Reset();
};

}  // namespace framework
