/*
 * Answers whether a screen point hits a graphic and builds the quads that graphics draw. The base
 * class maps the whole texture over its rect, while Image and RawImage choose their own uv range
 * and share one quad builder. Each quad adds its corners lower left, upper left, upper right,
 * lower right, and its triangles rely on that order. Mesh building starts from an emptied
 * VertexHelper, which PopulateMesh provides.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/assets/Material.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace engine {

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

// Tests the cheap conditions first and asks the canvas groups only once the point is inside the
// rect. raycastTarget isn't consulted here, so it's the caller's job to check it.
bool Graphic::Raycast(const Vector2& screen, const Camera* eventCamera) const {
    const RectTransform* rt = rectTransform();
    if (!rt || !isActiveAndEnabled()) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rt, screen, eventCamera)) return false;
    return CanvasGroup::RaycastsAllowed(gameObject());
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    vh.AddVert({r.x, r.y, 0}, color_, {0, 0});
    vh.AddVert({r.x, r.yMax(), 0}, color_, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, color_, {1, 1});
    vh.AddVert({r.xMax(), r.y, 0}, color_, {1, 0});
    // Indices count from the helper's first vertex, not from the corners just added. An override
    // that adds vertices before calling this would get triangles over its own vertices.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

namespace {
void Quad(VertexHelper& vh, Rect r, Rect uv, const Color& c) {
    vh.AddVert({r.x, r.y, 0}, c, {uv.x, uv.y});
    vh.AddVert({r.x, r.yMax(), 0}, c, {uv.x, uv.yMax()});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()});
    vh.AddVert({r.xMax(), r.y, 0}, c, {uv.xMax(), uv.y});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}
}  // namespace

void Image::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Rect uv{0, 0, 1, 1};
    if (const Sprite* s = sprite(); s && s->texture() && s->texture()->width() > 0 && s->texture()->height() > 0) {
        const float tw = float(s->texture()->width()), th = float(s->texture()->height());
        // Turns the sprite's pixel rect into fractions of the texture: x 64, y 0, 32 by 32 in a
        // 128 by 64 texture gives uv 0.5, 0, 0.25, 0.5. The size check above keeps the divisions
        // from hitting zero.
        uv = {s->rect().x / tw, s->rect().y / th, s->rect().width / tw, s->rect().height / th};
        if (preserveAspect && s->rect().width > 0 && s->rect().height > 0 && r.width > 0 && r.height > 0) {
            const float aspect = s->rect().width / s->rect().height;
            // The rect is wider than the sprite, so height decides. A 200 by 100 rect with a
            // square sprite becomes 100 wide, and a pivot of 0.5 moves its left edge in by 50,
            // half the spare width.
            if (r.width / r.height > aspect) {
                const float w = r.height * aspect;
                r.x += (r.width - w) * rt->pivot().x;
                r.width = w;
            } else {
                const float h = r.width / aspect;
                r.y += (r.height - h) * rt->pivot().y;
                r.height = h;
            }
        }
    }
    if (type == Type::Filled) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        // Rect and uv shrink by the same factor, so the picture is cut off rather than squeezed.
        // This comes after the aspect fit, so the fraction is of the fitted picture: 0.25 of a
        // width of 100 shows its left 25 units.
        r.width *= f;
        uv.width *= f;
    }
    Quad(vh, r, uv, color());
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    if (const RectTransform* rt = rectTransform()) Quad(vh, rt->rect(), uvRect, color());
}

void Image::SetNativeSize() {
    if (Sprite* s = sprite(); s && rectTransform()) {
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s->rect().width);
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s->rect().height);
    }
}

void RawImage::SetNativeSize() {
    if (Texture2D* t = texture(); t && rectTransform()) {
        // Only the part of the texture that uvRect shows counts: a 256 pixel texture with a uvRect
        // width of 0.5 gives 128.
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, float(t->width()) * uvRect.width);
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, float(t->height()) * uvRect.height);
    }
}

}  // namespace engine
