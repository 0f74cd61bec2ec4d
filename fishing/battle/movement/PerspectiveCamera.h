#pragma once
// On the battle's perspective camera: its animation stops with the table freeze and goes on
// after it, and the opening animation ("default") plays after the delay the battle asks for.
// It listens only while enabled.
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Value.h"

namespace engine {
class Animator;
}

namespace fishing {

class PerspectiveCamera final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(PerspectiveCamera, "PerspectiveCamera")
public:
    engine::Animator* animator = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFreeze(const engine::Args& args);
    void OnUnfreeze(const engine::Args& args);
    void OnCameraInit(const engine::Args& args);
};

}  // namespace fishing
