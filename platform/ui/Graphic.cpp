#include "platform/ui/Graphic.h"

#include "platform/assets/Material.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace engine {

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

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
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Image::SetNativeSize() {
    if (Sprite* s = sprite(); s && rectTransform()) {
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s->rect().width);
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s->rect().height);
    }
}

void RawImage::SetNativeSize() {
    if (Texture2D* t = texture(); t && rectTransform()) {
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, float(t->width()) * uvRect.width);
        rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, float(t->height()) * uvRect.height);
    }
}

}  // namespace engine
