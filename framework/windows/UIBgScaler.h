#pragma once
// On a full-screen background image: scales it so that it covers a landscape screen, given the
// match value of the canvas scaler (its own `scaler`, else the window manager's canvas, else 1).
// Portrait screens, and screens of width or height 0, leave it as it is.
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace framework {

class MCanvasScaler;

class UIBgScaler : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIBgScaler, "UIBgScaler")
public:
    int device_width = 0;
    int device_height = 0;
    float scale = 1;
    engine::Ref<MCanvasScaler> scaler;
    bool isLoading = false;
    float lastwidth = 0;
    float lastheight = 0;

    void changeSize();

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
};

}  // namespace framework
