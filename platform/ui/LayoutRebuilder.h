#pragma once
// Applies the layout of a rect and everything below it at once: content size fitters size
// their rects and layout groups place (and, along the axes they control, size) their children.
// Widths are settled first, for the whole tree, then heights, so that a wrapped text's height
// follows the width it was given. Inactive objects are left as they are.
#include "platform/ui/RectTransform.h"

namespace engine {

namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(RectTransform* rect);
}  // namespace LayoutRebuilder

}  // namespace engine
