#pragma once
// A scroll view: dragging on it (or on a child that hands its drags on) moves content by the
// pointer's travel in this object's local space, along the enabled axes. No inertia, no
// elastic bounds.
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class ScrollRect : public MonoBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect, "ScrollRect")
public:
    using RequiredTransform = RectTransform;
    bool horizontal = true;
    bool vertical = true;

    RectTransform* content() const { return content_.get(); }
    void set_content(RectTransform* c) { content_ = c; }
    bool dragging() const { return dragging_; }

    // Where the content stands across its travel: 0 its left edge at the view's left, 1 its
    // right edge at the view's right. Content no wider than the view stands at 0.
    float horizontalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float v);

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

private:
    bool LocalPoint(const Vector2& screen, Vector2* local) const;
    Ref<RectTransform> content_;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    bool dragging_ = false;
};

}  // namespace engine
