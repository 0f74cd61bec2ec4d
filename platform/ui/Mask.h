#pragma once
// Clips the graphics below it to the shape of its own graphic (through the stencil):
// children draw only where the mask's graphic drew. The mask's graphic itself shows only with
// showMaskGraphic.
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Mask final : public MonoBehaviour {
    ENGINE_COMPONENT(Mask, "Mask")
public:
    using RequiredTransform = RectTransform;
    bool showMaskGraphic = true;
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
};

}  // namespace engine
