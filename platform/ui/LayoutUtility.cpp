/*
 * Measures the room a rect's content asks for along one axis. A layout group adds up or compares
 * its active children, asking the same measurements of them, so a single call walks down through
 * nested groups and fitters. GetLaidOutSize starts from the fitter instead, measuring content only
 * for an axis that is fitted and reading the current rect otherwise. This code keeps no results
 * between calls, so a height reflects the widths at the time of asking.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

#include "platform/assets/Sprite.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

using Axis = RectTransform::Axis;

bool On(const Behaviour* b) { return b && b->enabled(); }

// Sums the children along the group's stacking axis and takes the largest across it. With padding
// 10 + 10, spacing 5 and three children of 100, that gives 20 + 300 + 10 = 330 along and 20 + 100
// = 120 across.
float GroupSize(const HorizontalOrVerticalLayoutGroup& g, const RectTransform& rect, Axis axis, bool preferred) {
    const bool horizontal = axis == Axis::Horizontal;
    const bool along = g.vertical() != horizontal;
    const bool controls = horizontal ? g.childControlWidth : g.childControlHeight;
    float sum = 0, largest = 0;
    int count = 0;
    for (size_t i = 0; i < rect.childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i));
        if (!child || !child->gameObject()->activeSelf()) continue;
        // A size the group does not control stays the child's own, so it counts the same for
        // minimum and preferred.
        const float size = !controls   ? LayoutUtility::GetLaidOutSize(*child, axis)
                           : preferred ? LayoutUtility::GetPreferredSize(*child, axis)
                                       : LayoutUtility::GetMinSize(*child, axis);
        sum += size;
        largest = std::max(largest, size);
        ++count;
    }
    const float pad = horizontal ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom;
    if (!along) return pad + largest;
    // Without the count check an empty group would lose one spacing from its padding.
    return pad + sum + (count > 1 ? g.spacing * float(count - 1) : 0.0f);
}

float ContentSize(const RectTransform& rect, Axis axis, bool preferred) {
    GameObject* go = rect.gameObject();
    if (!go) return 0;
    if (auto* g = go->GetComponent<HorizontalOrVerticalLayoutGroup>(); On(g)) return GroupSize(*g, rect, axis, preferred);
    if (!preferred) return 0;
    const bool horizontal = axis == Axis::Horizontal;
    float size = 0;
    if (auto* t = go->GetComponent<Text>(); On(t)) size = horizontal ? t->preferredWidth() : t->preferredHeight();
    if (auto* i = go->GetComponent<Image>(); On(i) && i->sprite())
        size = std::max(size, horizontal ? i->sprite()->rect().width : i->sprite()->rect().height);
    return size;
}

}  // namespace

namespace LayoutUtility {

float GetMinSize(const RectTransform& rect, Axis axis) { return ContentSize(rect, axis, false); }

// Never below the minimum: texts and images have none, and a group's preferred size is made of
// its children's preferred sizes.
float GetPreferredSize(const RectTransform& rect, Axis axis) { return ContentSize(rect, axis, true); }

float GetLaidOutSize(const RectTransform& rect, Axis axis) {
    if (auto* f = rect.gameObject() ? rect.gameObject()->GetComponent<ContentSizeFitter>() : nullptr; On(f)) {
        const auto mode = axis == Axis::Horizontal ? f->horizontalFit : f->verticalFit;
        if (mode == ContentSizeFitter::FitMode::MinSize) return GetMinSize(rect, axis);
        if (mode == ContentSizeFitter::FitMode::PreferredSize) return GetPreferredSize(rect, axis);
    }
    const Rect r = rect.rect();
    return axis == Axis::Horizontal ? r.width : r.height;
}

}  // namespace LayoutUtility

}  // namespace engine
