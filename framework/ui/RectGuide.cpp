/*
 * Guide measures the target once and leaves its screen corners in screenPoints, which later clicks
 * are tested against.
 */
#include "framework/ui/RectGuide.h"

#include "platform/assets/Material.h"
#include "platform/ui/Canvas.h"

namespace framework {

void RectGuide::Awake() { material = guide::ImageMaterial(*this); }

engine::Vector2 RectGuide::WorldToCanvasPos(const engine::Canvas* c, const engine::Vector2& screen) const {
    if (!c) return {};
    return guide::ScreenToCanvas(*c, screen);
}

void RectGuide::Guide(engine::Canvas* c, engine::Transform* tar) {
    // This check comes first because it throws on a null canvas, which the next line dereferences.
    engine::RectTransform* rect = guide::RequireRect(c, tar);
    guide::Place(*this, *this, *c, *rect, &screenPoints);
}

void RectGuide::OnPointerClick(engine::PointerEventData& eventData) {
    const engine::Vector2 p = eventData.position;
    // Corners 0 and 2 are lower-left and upper-right. Before Guide has run both are zero, so no
    // click passes the strict test.
    const engine::Vector2 lo = screenPoints[0], hi = screenPoints[2];
    if (lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y) PassEvent(eventData, engine::ExecuteEvents::pointerClickHandler);
}

}  // namespace framework
