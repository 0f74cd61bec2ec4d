/*
 * Derives a rect from its anchors, pivot and sizeDelta on each call, while localPosition remains
 * the stored placement. Field setters go through ChangeRect, which holds the anchored position
 * steady and, if the rect came out different, has Reflow carry the change down to the children. A
 * new parent and SetRootRect reach Reflow by their own routes, since each must capture the old
 * rect before it is lost. The utilities at the end cast a ray from a screen point onto the rect's
 * plane and then convert the hit to local space.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"

namespace engine {

namespace {

Vector2 Lerp(const Vector2& a, const Vector2& b, const Vector2& t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

}  // namespace

Vector2 RectTransform::ParentSize() const {
    auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect().size() : Vector2();
}

Rect RectTransform::ParentRect() const {
    auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect() : Rect();
}

// Takes the parent size as an argument so that Reflow can ask for the rect under a former parent
// size. For a parent 400 wide, anchors 0 to 1, sizeDelta -20 and pivot 0.5, w is 380 and x is
// -190.
Rect RectTransform::RectIn(const Vector2& parentSize) const {
    const float w = parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float h = parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Rect RectTransform::rect() const { return RectIn(ParentSize()); }

// The result is in the parent's local space, whose origin is the parent's pivot, hence the added
// parentRect.x and y. Changing the pivot between spread anchors moves this point too.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const Vector2 a = Lerp(anchorMin_, anchorMax_, pivot_);
    return {parentRect.x + parentRect.width * a.x, parentRect.y + parentRect.height * a.y};
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector2 ref = AnchorReference(ParentRect());
    return {localPosition().x - ref.x, localPosition().y - ref.y};
}

void RectTransform::set_anchoredPosition(const Vector2& v) {
    const Vector2 ref = AnchorReference(ParentRect());
    set_localPosition({v.x + ref.x, v.y + ref.y, localPosition().z});
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::set_anchoredPosition3D(const Vector3& v) {
    const Vector2 ref = AnchorReference(ParentRect());
    set_localPosition({v.x + ref.x, v.y + ref.y, v.z});
}

// The anchored position has to be read before the change, because it is worked out from
// localPosition and the old anchors and pivot. Writing it back afterwards moves localPosition to
// suit the new reference point. Children are placed relative to this rect, so a mere move needs no
// Reflow.
template <class F>
void RectTransform::ChangeRect(F&& change) {
    const Rect before = rect();
    const Vector2 anchored = anchoredPosition();
    change();
    set_anchoredPosition(anchored);
    const Rect after = rect();
    if (!(before == after)) Reflow(before, after);
}

// Each child's anchored position is recovered with oldRect, as the parent already reports its new
// rect by now. If the parent grows from x -50, width 100 to x -100, width 200, a child anchored at
// the right edge has its reference go from 50 to 100, and its local x from 40 to 90. The descent
// ends at a child whose own rect stays equal.
void RectTransform::Reflow(const Rect& oldRect, const Rect& newRect) {
    for (size_t i = 0; i < childCount(); ++i) {
        auto* c = dynamic_cast<RectTransform*>(GetChild(i));
        if (!c) continue;
        const Vector2 oldRef = c->AnchorReference(oldRect);
        const Vector2 anchored{c->localPosition().x - oldRef.x, c->localPosition().y - oldRef.y};
        const Rect childOld = c->RectIn(oldRect.size());
        const Vector2 newRef = c->AnchorReference(newRect);
        c->set_localPosition({anchored.x + newRef.x, anchored.y + newRef.y, c->localPosition().z});
        const Rect childNew = c->RectIn(newRect.size());
        if (!(childOld == childNew)) c->Reflow(childOld, childNew);
    }
}

void RectTransform::set_anchorMin(const Vector2& v) {
    ChangeRect([&] { anchorMin_ = v; });
}
void RectTransform::set_anchorMax(const Vector2& v) {
    ChangeRect([&] { anchorMax_ = v; });
}
void RectTransform::set_pivot(const Vector2& v) {
    ChangeRect([&] { pivot_ = v; });
}
void RectTransform::set_sizeDelta(const Vector2& v) {
    ChangeRect([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::offsetMin() const {
    const Vector2 a = anchoredPosition();
    return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 a = anchoredPosition();
    return {a.x + sizeDelta_.x * (1 - pivot_.x), a.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left corner while the upper-right one stays. With width 100, pivot 0.5 and
// anchored x 0, setting x from -50 to -70 gives d = -20, a width of 120 and an anchored x of -10,
// so the right offset is still 50.
void RectTransform::set_offsetMin(const Vector2& v) {
    const Vector2 d = v - offsetMin();
    const Vector2 a = anchoredPosition();
    ChangeRect([&] { sizeDelta_ = sizeDelta_ - d; });
    set_anchoredPosition({a.x + d.x * (1 - pivot_.x), a.y + d.y * (1 - pivot_.y)});
}

// The counterpart for the upper-right corner: the pivot moves by its own fraction of d, which
// leaves offsetMin unchanged.
void RectTransform::set_offsetMax(const Vector2& v) {
    const Vector2 d = v - offsetMax();
    const Vector2 a = anchoredPosition();
    ChangeRect([&] { sizeDelta_ = sizeDelta_ + d; });
    set_anchoredPosition({a.x + d.x * pivot_.x, a.y + d.y * pivot_.y});
}

// Solves the size formula for sizeDelta: 300 wide in a parent of 400 with anchors 0 to 1 gives
// -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 parent = ParentSize();
    Vector2 sd = sizeDelta_;
    if (axis == Axis::Horizontal)
        sd.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
    set_sizeDelta(sd);
}

void RectTransform::Stretch() {
    ChangeRect([&] {
        anchorMin_ = {0, 0};
        anchorMax_ = {1, 1};
        sizeDelta_ = {0, 0};
    });
    // ChangeRect has just restored the former anchored position, so it must be zeroed afterwards.
    set_anchoredPosition({0, 0});
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.x, r.y, 0), Vector3(r.x, r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.y, 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (auto& p : c) p = TransformPoint(p);
    return c;
}

// Writes the fields directly, since ChangeRect would restore the anchored position while here the
// caller dictates the world position. The pivot is kept, and it is the point that lands on
// position.
void RectTransform::SetRootRect(const Vector2& size, const Vector3& position, const Vector3& scale) {
    const Rect before = rect();
    anchorMin_ = anchorMax_ = {0.5f, 0.5f};
    sizeDelta_ = size;
    if (!(localScale() == scale)) set_localScale(scale);
    if (!(this->position() == position)) set_position(position);
    const Rect after = rect();
    if (!(before == after)) Reflow(before, after);
}

// The rect depends on the parent's size, so it has to be saved while the old parent is still
// attached.
void RectTransform::OnBeforeParentChange() { rectBeforeParentChange_ = rect(); }

void RectTransform::OnAfterParentChange() {
    const Rect after = rect();
    if (!(rectBeforeParentChange_ == after)) Reflow(rectBeforeParentChange_, after);
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

namespace RectTransformUtility {

Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& world) {
    if (!cam) return {world.x, world.y};
    const Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// On a false return the output is left unwritten, so callers must check the result first.
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screen, const Camera* cam,
                                        Vector3* world) {
    if (!rect) return false;
    // The overlay ray starts far back on z so that rects at ordinary depths, negative ones
    // included, lie ahead of it.
    Ray ray = cam ? cam->ScreenPointToRay(screen) : Ray{{screen.x, screen.y, -100000.0f}, {0, 0, 1}};
    // The rect's plane: through its position, normal along its forward axis.
    const Vector3 normal = rect->TransformDirection(Vector3::forward());
    const Vector3 origin = rect->position();
    const float denom = Vector3::Dot(normal, ray.direction);
    // A rect seen edge-on has no single meeting point, and the division below would blow up.
    if (std::fabs(denom) < 1e-8f) return false;
    const float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    if (t < 0) return false;
    *world = ray.GetPoint(t);
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screen, const Camera* cam,
                                        Vector2* local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, &world)) return false;
    const Vector3 l = rect->InverseTransformPoint(world);
    *local = {l.x, l.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screen, const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, &local)) return false;
    const Rect r = rect->rect();
    // A little slack for the float error of the round trip through the world.
    const float eps = 1e-3f;
    return local.x >= r.x - eps && local.x <= r.xMax() + eps && local.y >= r.y - eps && local.y <= r.yMax() + eps;
}

}  // namespace RectTransformUtility
}  // namespace engine
