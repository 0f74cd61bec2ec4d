#pragma once
// The vibration switch and a one-shot vibration through the native bridge (VibrateHook). Init
// reads the stored switch "zhendong"; setting the switch here does not store it. Main thread only.
#include "framework/core/MonoSingleton.h"

namespace framework {

class VibrateManager : public MonoSingleton<VibrateManager> {
    ENGINE_COMPONENT(VibrateManager, "VibrateManager")
public:
    void Init();
    bool IsOpenVibrate() const { return _isOpenVibrate; }
    void set_IsOpenVibrate(bool on) { _isOpenVibrate = on; }
    // One short vibration when the switch is on.
    void DoVibrate();

private:
    bool _isOpenVibrate = true;
};

}  // namespace framework
