/*
 * Lays out a rect and everything active below it, one axis at a time. At each object the fitter
 * sizes the rect first, then the layout group places the children, and then the walk goes down
 * into them, so a parent is settled before its children are visited.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/LayoutUtility.h"

namespace engine {

namespace {

using Axis = RectTransform::Axis;

// Puts a child's edge pos units in from the parent's left (or top) edge, size units long,
// anchored to that edge.
void Place(RectTransform& child, Axis axis, float pos, float size) {
    Vector2 anchorMin = child.anchorMin(), anchorMax = child.anchorMax(), sizeDelta = child.sizeDelta();
    Vector2 position = child.anchoredPosition();
    const Vector2 pivot = child.pivot();
    if (axis == Axis::Horizontal) {
        anchorMin.x = anchorMax.x = 0;
        sizeDelta.x = size;
        // The anchored position runs from the anchor to the pivot, not to the edge: pos 10, size
        // 100 and pivot 0.5 give 60. With both anchors on one edge, sizeDelta is the size itself.
        position.x = pos + size * pivot.x;
    } else {
        anchorMin.y = anchorMax.y = 1;
        sizeDelta.y = size;
        // y grows upwards from the top anchor, hence the minus sign, and 1 - pivot.y is the share
        // above the pivot: pos 10, size 40 and pivot 0.25 give -40.
        position.y = -(pos + size * (1 - pivot.y));
    }
    child.set_anchorMin(anchorMin);
    child.set_anchorMax(anchorMax);
    child.set_sizeDelta(sizeDelta);
    child.set_anchoredPosition(position);
}

void PlaceChildren(RectTransform& rect, const HorizontalOrVerticalLayoutGroup& g, Axis axis) {
    const bool horizontal = axis == Axis::Horizontal;
    // True when this pass runs in the group's own direction: a row in the horizontal pass, a
    // column in the vertical one.
    const bool along = g.vertical() != horizontal;
    const bool controls = horizontal ? g.childControlWidth : g.childControlHeight;
    float pos = horizontal ? g.padding.left : g.padding.top;
    for (size_t i = 0; i < rect.childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i));
        if (!child || !child->gameObject()->activeSelf()) continue;
        const float size =
            controls ? LayoutUtility::GetPreferredSize(*child, axis) : LayoutUtility::GetLaidOutSize(*child, axis);
        Place(*child, axis, pos, size);
        // With padding 5, spacing 10 and widths 50 and 30, a row's children start at 5 and 65.
        // Across the line pos stays at the padding, so the children share one edge.
        if (along) pos += size + g.spacing;
    }
}

void SetLayout(RectTransform& rect, Axis axis) {
    GameObject* go = rect.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    if (auto* f = go->GetComponent<ContentSizeFitter>(); f && f->enabled()) {
        const auto mode = axis == Axis::Horizontal ? f->horizontalFit : f->verticalFit;
        if (mode != ContentSizeFitter::FitMode::Unconstrained)
            rect.SetSizeWithCurrentAnchors(axis, LayoutUtility::GetLaidOutSize(rect, axis));
    }
    if (auto* g = go->GetComponent<HorizontalOrVerticalLayoutGroup>(); g && g->enabled()) PlaceChildren(rect, *g, axis);
    // Descends even where there is no group, so groups nested under plain rects are laid out too.
    for (size_t i = 0; i < rect.childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i))) SetLayout(*child, axis);
}

}  // namespace

namespace LayoutRebuilder {

void ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    // The whole tree gets its widths before any height is set, so the vertical pass measures
    // against final widths. Ancestors of rect aren't touched.
    SetLayout(*rect, Axis::Horizontal);
    SetLayout(*rect, Axis::Vertical);
}

}  // namespace LayoutRebuilder

}  // namespace engine
