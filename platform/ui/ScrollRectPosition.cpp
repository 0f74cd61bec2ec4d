/*
 * Reads and sets the horizontal scroll as a fraction of the travel: 0 puts the content's left edge
 * on the view's, 1 lines up the right edges. With a rect missing or no travel, reading gives 0 and
 * setting does nothing.
 */
#include <algorithm>

#include "platform/ui/ScrollRect.h"

namespace engine {

namespace {
// The content's left edge and the travel, in the view's local space.
bool Travel(const ScrollRect& s, float* left, float* travel) {
    const RectTransform* view = dynamic_cast<const RectTransform*>(s.transform());
    const RectTransform* content = s.content();
    if (!view || !content) return false;
    const Rect vr = view->rect(), cr = content->rect();
    *left = content->localPosition().x + cr.x * content->localScale().x - vr.x;
    *travel = cr.width * content->localScale().x - vr.width;
    return true;
}
}  // namespace

float ScrollRect::horizontalNormalizedPosition() const {
    float left = 0, travel = 0;
    if (!Travel(*this, &left, &travel) || travel <= 0) return 0;
    return -left / travel;
}

void ScrollRect::set_horizontalNormalizedPosition(float v) {
    float left = 0, travel = 0;
    if (!Travel(*this, &left, &travel) || travel <= 0) return;
    RectTransform* content = this->content();
    Vector3 p = content->localPosition();
    // Moves the left edge to -v * travel: content 300 wide in a view 100 wide has travel 200, so v
    // = 0.5 puts it at -100.
    p.x += -v * travel - left;
    content->set_localPosition(p);
}

}  // namespace engine
