#include "framework/windows/NotchFit.h"

#include <algorithm>
#include <cmath>

#include "framework/windows/UIBase.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace framework {

std::array<int, 2> NotchFit::Apply(UIBase& window, const std::array<int, 2>& old) {
    auto* rt = dynamic_cast<engine::RectTransform*>(window.transform());
    if (!rt) return old;
    const int w = engine::Screen::width();
    const engine::Rect safe = engine::Screen::safeArea();
    float scale = 1;
    if (engine::Canvas* c = engine::Canvas::Of(window.gameObject()))
        if (engine::Canvas* root = c->rootCanvas(); root && root->scaleFactor() > 0) scale = root->scaleFactor();
    const float leftPx = std::max(0.0f, safe.x);
    const float rightPx = std::max(0.0f, float(w) - safe.xMax());
    const std::array<int, 2> now{int(std::lround(leftPx / scale)), int(std::lround(rightPx / scale))};
    engine::Vector2 lo = rt->offsetMin(), hi = rt->offsetMax();
    lo.x += float(now[0] - old[0]);
    hi.x -= float(now[1] - old[1]);
    rt->set_offsetMin(lo);
    rt->set_offsetMax(hi);
    return now;
}

}  // namespace framework
