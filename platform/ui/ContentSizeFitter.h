#pragma once
// Sizes its own rect to its content along each axis it fits: the minimum or the preferred size
// that LayoutUtility gives (a text's laid-out size, a layout group's children). The size is
// applied by a layout rebuild (LayoutRebuilder).
#include "platform/core/MonoBehaviour.h"

namespace engine {

class ContentSizeFitter : public MonoBehaviour {
    ENGINE_COMPONENT(ContentSizeFitter, "ContentSizeFitter")
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
