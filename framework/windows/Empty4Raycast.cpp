/*
 * Builds the graphic's mesh from its rect and pivot, either as one tinted quad or as no geometry
 * at all, with isDraw choosing between them.
 */
#include "framework/windows/Empty4Raycast.h"

namespace framework {

void Empty4Raycast::SetColor(int alpha) {
    isDraw = true;
    set_color(engine::Color(0, 0, 0, float(alpha) / 255.0f));
}

void Empty4Raycast::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    if (!isDraw) return;
    const engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    const engine::Rect r = rt->rect();
    const float w = r.width, h = r.height, px = rt->pivot().x, py = rt->pivot().y;
    const engine::Color c = color();
    // Corners are measured from the pivot: a rect 200 wide with pivot x 0.5 runs from -100 to 100.
    vh.AddVert({-px * w, -py * h, 0}, c, {0, 0});
    vh.AddVert({-px * w, (1 - py) * h, 0}, c, {0, 1});
    vh.AddVert({(1 - px) * w, (1 - py) * h, 0}, c, {1, 1});
    vh.AddVert({(1 - px) * w, -py * h, 0}, c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace framework
