#pragma once
// Clips the graphics below it to its rectangle (a clipping rectangle: no stencil).
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class RectMask2D final : public MonoBehaviour {
    ENGINE_COMPONENT(RectMask2D, "RectMask2D")
public:
    using RequiredTransform = RectTransform;
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
};

}  // namespace engine
