#pragma once
// Lines up the active children of its object in a row or a column, from the upper-left corner
// inside the padding, with spacing between them. Along an axis it controls (childControlWidth,
// childControlHeight) a child takes its preferred size; otherwise it keeps its own size (or the
// size its ContentSizeFitter gives it). The group's own minimum and preferred sizes are its
// children's, summed along the line and the largest across it, plus padding and spacing. The
// children are placed by a layout rebuild (LayoutRebuilder).
#include "platform/core/MonoBehaviour.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class HorizontalOrVerticalLayoutGroup : public MonoBehaviour {
public:
    RectOffset padding;
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;

    // True for a column, false for a row.
    virtual bool vertical() const = 0;
};

}  // namespace engine
