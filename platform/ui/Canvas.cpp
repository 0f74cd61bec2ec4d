/*
 * Lays out root canvases, finds the canvas a nested one sorts with and the camera that sees it,
 * and computes scale factors and the combined settings of groups. The lookups climb parent links
 * from an object and skip disabled components. Enabling and disabling a canvas keeps the shared
 * list that ForceUpdateCanvases goes through. The scaler writes a new factor and lays the canvas
 * out again at once, so the rect and the factor agree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/Screen.h"

namespace engine {
namespace {

// Built on first use, so it does not depend on the order in which static objects of different
// source files are initialized.
std::vector<Canvas*>& Active() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

Canvas* EnabledCanvasOn(const GameObject* go) {
    for (auto& c : go->components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && !canvas->destroyed() && canvas->enabled())
            return canvas;
    return nullptr;
}

}  // namespace

std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
void Canvas::set_sortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }

void Canvas::set_scaleFactor(float f) {
    // UpdateLayout divides by this factor, so zero, negative, infinite and NaN values leave the
    // present one in place.
    if (f > 0 && std::isfinite(f)) scaleFactor_ = f;
}

Canvas* Canvas::Of(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Canvas* c = EnabledCanvasOn(t->gameObject())) return c;
    return nullptr;
}

// The search starts at the parent because Of would find this canvas itself. Disabled canvases
// above do not count, so a nested canvas acts as a root while those above it are disabled.
bool Canvas::isRootCanvas() const {
    const Transform* p = transform()->parent();
    return !p || !Of(p->gameObject());
}

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (const Transform* p = c->transform()->parent()) {
        Canvas* up = Of(p->gameObject());
        if (!up) break;
        c = up;
    }
    return c;
}

const Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    // With a root of order 5 over two plain nested canvases, the innermost gives 5; if the middle
    // one overrides with order 7, the innermost gives 7.
    while (!c->overrideSorting) {
        const Transform* p = c->transform()->parent();
        const Canvas* up = p ? Of(p->gameObject()) : nullptr;
        if (!up) break;
        c = up;
    }
    return c;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = this;
    while (const Transform* p = root->transform()->parent()) {
        const Canvas* up = Of(p->gameObject());
        if (!up) break;
        root = up;
    }
    // The root's mode and camera decide; a nested canvas's own renderMode and worldCamera are not
    // looked at.
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = root->worldCamera();
    if (cam && !cam->isActiveAndEnabled()) return nullptr;
    return cam;
}

void Canvas::UpdateLayout() {
    if (destroyed() || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    const int w = Screen::width(), h = Screen::height();
    RectTransform* rt = rectTransform();
    const float sf = scaleFactor_;
    // Canvas units: a 1920x1080 screen at factor 2 gives a 960x540 rect, and the scale of 2 set
    // below brings it back to full size.
    const Vector2 size{float(w) / sf, float(h) / sf};
    const Vector2 pivot = rt->pivot();
    const Vector2 pivotPixels{pivot.x * float(w), pivot.y * float(h)};
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    if (!cam || w <= 0 || h <= 0) {
        rt->SetRootRect(size, {pivotPixels.x, pivotPixels.y, 0}, {sf, sf, sf});
        if (!(rt->rotation() == Quaternion())) rt->set_rotation(Quaternion());
        return;
    }
    const float d = planeDistance;
    // Height in world units that the camera sees at the plane. In perspective with d = 100 and a
    // 60 degree field, 2 * 100 * tan(30°) is about 115.5; over 1080 pixels that makes about 0.107
    // units per pixel.
    const float worldHeight =
        cam->orthographic ? 2 * cam->orthographicSize : 2 * d * std::tan(cam->fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    // The viewport may cover only part of the screen, so its own height counts; the screen's
    // height stands in when the viewport has none, which keeps the divisor above zero.
    const float pixelHeight = cam->pixelRect().height > 0 ? cam->pixelRect().height : float(h);
    const float unitsPerPixel = worldHeight / pixelHeight;
    const float s = unitsPerPixel * sf;
    const Vector3 pos = cam->ScreenToWorldPoint({pivotPixels.x, pivotPixels.y, d});
    if (!(rt->rotation() == cam->transform()->rotation())) rt->set_rotation(cam->transform()->rotation());
    rt->SetRootRect(size, pos, {s, s, s});
}

void Canvas::ForceUpdateCanvases() {
    // Works on a copy, so a canvas joining or leaving the list during layout does not invalidate
    // the loop.
    auto list = Active();
    for (Canvas* c : list)
        if (!c->destroyed()) c->UpdateLayout();
}

std::vector<Canvas*> Canvas::activeCanvases() { return Active(); }

// Engine::Reset frees objects without OnDisable, so the destructor leaves the list too.
Canvas::~Canvas() { std::erase(Active(), this); }

void Canvas::OnEnable() {
    Active().push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() { std::erase(Active(), this); }

void Canvas::LateUpdate() { UpdateLayout(); }

// ---- CanvasScaler ----

std::optional<float> CanvasScaler::ComputeScaleFactor(int w, int h) const {
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: {
        const float dpi = Screen::dpi();
        if (dpi <= 0) return std::nullopt;
        return dpi / 96.0f;
    }
    case ScaleMode::ScaleWithScreenSize:
        break;
    }
    // Past this check both ratios are positive, which the logarithms below need.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return std::nullopt;
    const float rw = float(w) / referenceResolution.x, rh = float(h) / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
        return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel: rw = 2 and rh = 0.5 at m = 0.5 give 1,
    // where a plain average would give 1.25.
    return std::exp2(std::log2(rw) * (1 - m) + std::log2(rh) * m);
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    if (canvas->renderMode == RenderMode::WorldSpace) return;
    if (auto f = ComputeScaleFactor(Screen::width(), Screen::height())) {
        // Handle runs every Update; the comparison saves a layout while the factor stays the same.
        if (*f != canvas->scaleFactor()) {
            canvas->set_scaleFactor(*f);
            canvas->UpdateLayout();
        }
    }
}

// ---- CanvasGroup ----

namespace {

// Asks the enabled groups from the object upward and stops at the first refusal. A group with
// ignoreParentGroups is still asked itself before it ends the walk. No groups, or a null object,
// gives true.
template <class F>
bool AllGroups(const GameObject* go, F&& allows) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || g->destroyed() || !g->enabled()) continue;
            if (!allows(*g)) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace

bool CanvasGroup::RaycastsAllowed(const GameObject* go) {
    return AllGroups(go, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool CanvasGroup::InteractionAllowed(const GameObject* go) {
    return AllGroups(go, [](const CanvasGroup& g) { return g.interactable; });
}

float CanvasGroup::Alpha(const GameObject* go) {
    float a = 1;
    // The callback returns true each time so that the walk goes on: alpha 0.5 below alpha 0.8
    // gives 0.4, or 0.5 if the inner group ignores its parents.
    AllGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

}  // namespace engine
