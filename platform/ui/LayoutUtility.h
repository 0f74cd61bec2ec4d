#pragma once
// The minimum and preferred sizes of a rect's content along one axis, from the enabled layout
// sources on its object: a layout group (its children), else the largest of a text (its size
// laid out without wrapping for the width, wrapped in the present width for the height) and an
// image's sprite. Texts and images have no minimum size; an object with none of these counts 0.
#include "platform/ui/RectTransform.h"

namespace engine {

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, RectTransform::Axis axis);
float GetPreferredSize(const RectTransform& rect, RectTransform::Axis axis);
// What a layout gives the rect along the axis: its fitter's size when it fits that axis,
// else its present size.
float GetLaidOutSize(const RectTransform& rect, RectTransform::Axis axis);
}  // namespace LayoutUtility

}  // namespace engine
