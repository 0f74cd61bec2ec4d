#pragma once
// The mahjong app's first component, kept across scene loads: fixes the device settings, starts
// the logger, hands over to the loading manager when first enabled, and every frame pumps the
// notification bus and the timers, shows the touch feedback and answers the back key.
#include "platform/core/MonoBehaviour.h"

namespace startup {

class Main : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Main, "MJRuntime.Main")
public:
    static inline Main* Instance = nullptr;
    // The screen width in design units.
    static inline float PROCESS_LEN = 0;

    static float ProcessLen(int width, int height);
    // This frame's touch feedback (once the hall is ready) and back key.
    static void HandleInput();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool started_ = false;
};

}  // namespace startup
