#pragma once
// Marks an object as drawn by its canvas (the backdrops and custom graphics carry one). It holds
// no state yet: drawing comes with the renderer.
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class CanvasRenderer final : public Component {
    ENGINE_COMPONENT(CanvasRenderer, "CanvasRenderer")
public:
    using RequiredTransform = RectTransform;
};

}  // namespace engine
