/*
 * Converts the screen's safe area from pixels to units of the 1136 x 640 canvas and applies it
 * once, in Awake. Compute only calculates; Awake gives one pair of offsets to the panel and the
 * opposite pair to its backgrounds, and keeps the latter in the _offset fields.
 */
#include "fishing/foundation/ui/UISafeArea.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace fishing {

UISafeArea::Offsets UISafeArea::Compute(float w, float h, const engine::Rect& area) {
    if (w <= 0 || h <= 0) return {};
    const float sx = ReferenceResolutionWidth / w, sy = ReferenceResolutionHeight / h;
    // Whole units only. With 2436 x 1125 pixels and an area of (132, 63, 2172, 1062), left is 61,
    // bottom 35, right 1136 - 1012 - 61 = 63 and top 640 - 604 - 35 = 1.
    const float left = std::trunc(sx * area.x), bottom = std::trunc(sy * area.y);
    const float right = ReferenceResolutionWidth - std::trunc(sx * area.width) - left;
    const float top = ReferenceResolutionHeight - std::trunc(sy * area.height) - bottom;
    // 0 - x, not -x: a full-screen area gives +0 everywhere.
    return {{left, bottom}, {0 - right, 0 - top}, {0 - left, 0 - bottom}, {right, top}};
}

engine::Rect UISafeArea::GetIPhoneXSafeRect(float w, float h) {
    // In landscape 0.056 + 0.944 = 1, so the area reaches the top edge.
    if (w >= h) return {0.054187194f * w, 0.056f * h, 0.89162564f * w, 0.944f * h};
    return {0, 0.04187192f * h, w, 0.9039409f * h};
}

void UISafeArea::Awake() {
    const Offsets o = Compute(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()),
                              engine::Screen::safeArea());
    if (auto* rt = gameObject()->GetComponent<engine::RectTransform>()) {
        rt->set_offsetMin(o.panelMin);
        rt->set_offsetMax(o.panelMax);
    }
    _offsetMinX = o.backgroundMin.x;
    _offsetMinY = o.backgroundMin.y;
    _offsetMaxX = o.backgroundMax.x;
    _offsetMaxY = o.backgroundMax.y;
    auto stretch = [&](engine::RectTransform* rt) {
        if (!rt) return;
        rt->set_offsetMin(o.backgroundMin);
        rt->set_offsetMax(o.backgroundMax);
    };
    for (const auto& image : Backgrounds)
        if (image) stretch(image->gameObject()->GetComponent<engine::RectTransform>());
    stretch(FixedBackground.get());
}

}  // namespace fishing
