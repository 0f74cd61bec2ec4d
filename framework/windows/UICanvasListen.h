#pragma once
// On the canvas of a camera key other than 1: once the canvas has stayed without children for
// more than 0.1 s (scaled time), it switches its camera off, destroys itself and drops its
// canvas record; the manager makes it again when a window of that key opens. The key is the
// whole text after "UICanvas" in the object's name.
#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace framework {

class UICanvasListen : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UICanvasListen, "UICanvasListen")
public:
    static constexpr double kEmptySeconds = 0.1;

    engine::Ref<engine::GameObject> _uiCanvas;  // "UIRoot"
    engine::Ref<engine::GameObject> _uiCamera;
    std::string _canvasIndex;
    float _countdownTime = 0;

    void Start() override;
    void LateUpdate() override;

private:
    bool counting_ = false;
};

}  // namespace framework
