/*
 * Keeps the parent links, the owning child lists and the local values in step with the lazily
 * computed world caches. Setters store local values, converting world input through the parent
 * first, and then call Invalidate, which marks the subtree stale. World reads go through
 * RefreshWorld, which climbs to the nearest fresh ancestor and computes downwards from there.
 * SetParent moves ownership between lists and can rebuild the local values so that the object
 * stays where it was.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/BlockCache.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/GlmInterop.h"
#include "platform/core/Guard.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace engine {

using detail::ToGlm;

namespace {

// The scale that, after the rotation, comes closest to the linear part of m.
Vector3 ScaleAlong(const Quaternion& rotation, const Matrix4x4& m) {
    // Undoing the rotation leaves the scale on the diagonal: for a matrix built as rotation times
    // scale (2, 3, 1) the result is exactly (2, 3, 1). Skew shows up off the diagonal and is
    // dropped.
    glm::mat3 s = glm::mat3_cast(glm::inverse(glm::normalize(ToGlm(rotation)))) * glm::mat3(ToGlm(m));
    return {s[0][0], s[1][1], s[2][2]};
}

}  // namespace

// Defined here (not defaulted in the class) so that creating one does not zero it first.
Transform::Transform() = default;

// Subclasses inherit this operator, so size can be larger than sizeof(Transform) and has to be
// passed on.
void* Transform::operator new(size_t size) { return detail::BlockCache<sizeof(Transform)>::Allocate(size); }

void Transform::operator delete(void* p, size_t size) { detail::BlockCache<sizeof(Transform)>::Release(p, size); }

// ---- hierarchy ----

Transform* Transform::GetChild(size_t index) const {
    GameObject* go = children_.at(index);
    return go ? go->transform() : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
// to refuse an object as its own parent. A null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Empty parts are skipped, so "/a//b" finds the same as "a/b", and an empty path returns this
// transform. The first live match at each level is final: when two children are named "a" and only
// the second has a "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (size_t i = 0; i < cur->children_.slotCount(); ++i) {
            GameObject* c = cur->children_.slot(i);
            if (c && !c->destroyed() && c->name() == part) {
                next = c->transform();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the loops in root() and IsChildOf run forever.
    GUARD_OR_RETURN(Debug::LogError, !parent || !parent->IsChildOf(this), "Transform.SetParent",
                    "a transform cannot become a child of its own descendant");
    GameObject* go = gameObject();
    Scene* oldScene = go->scene();
    Vector3 worldPos;
    Quaternion worldRot;
    Matrix4x4 world;
    // Must be read before the parent changes, since these values derive from the old one. They are
    // copied because the getters return references into caches that are rewritten later.
    if (worldPositionStays) {
        world = localToWorldMatrix();
        worldPos = world.GetPosition();
        worldRot = rotation();
    }
    // Takes ownership out of the old list. When nothing comes back, nothing has been changed yet
    // and the call ends.
    auto owned = EngineAccess::Extract(go);
    if (!owned) return;
    OnBeforeParentChange();
    parent_ = parent;
    if (parent) {
        // scene_ is set on roots only; Siblings() reads it just when there is no parent.
        go->scene_ = nullptr;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene* s = oldScene ? oldScene : &SceneManager::GetActiveScene();
        go->scene_ = s;
        s->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        if (parent) {
            // With a parent at (10, 0, 0) scaled by 2, world position (14, 0, 0) becomes local (2,
            // 0, 0) and world scale 1 becomes 0.5. The rotation has to be set before the scale,
            // which is measured along it.
            localPosition_ = parent->InverseTransformPoint(worldPos);
            localRotation_ = (Quaternion::Inverse(parent->rotation()) * worldRot).normalized();
            localScale_ = ScaleAlong(localRotation_, parent->worldToLocalMatrix() * world);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = ScaleAlong(worldRot, world);
        }
    }
    // Needed also when the local values were kept, because the world values now follow from
    // another parent.
    Invalidate();
    OnAfterParentChange();
    go->RefreshActivationTree();
}

const detail::ChildList& Transform::Siblings() const {
    if (parent_) return parent_->children_;
    // Stands in for an object in no list, so that a reference can be returned. It is shared and
    // const; callers that write must check for empty first.
    static const detail::ChildList none;
    Scene* s = gameObject() ? gameObject()->scene_ : nullptr;
    return s ? s->roots_ : none;
}

int Transform::GetSiblingIndex() const {
    const auto& list = Siblings();
    if (list.empty()) return 0;
    return static_cast<int>(list.indexOf(gameObject()));
}

void Transform::SetSiblingIndex(int index) {
    auto& list = const_cast<detail::ChildList&>(Siblings());
    if (list.empty()) return;
    list.move(gameObject(), index < 0 ? 0 : static_cast<size_t>(index));
}

void Transform::SetAsLastSibling() {
    size_t n = Siblings().size();
    SetSiblingIndex(n > 0 ? static_cast<int>(n - 1) : 0);
}

// ---- local values ----

void Transform::set_localPosition(const Vector3& p) {
    localPosition_ = p;
    Invalidate();
}

void Transform::set_localRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    Invalidate();
}

void Transform::set_localScale(const Vector3& s) {
    localScale_ = s;
    Invalidate();
}

// ---- world values ----

void Transform::Invalidate() {
    // Stale implies every descendant stale (a transform is refreshed only after its parent), so
    // the walk stops at a stale child.
    stale_ = kWorldStale | kInverseStale;
    detail::ChildList::Pin pin(children_);
    for (size_t i = 0; i < children_.slotCount(); ++i) {
        GameObject* c = children_.slot(i);
        if (c && !(c->transform()->stale_ & kWorldStale)) c->transform()->Invalidate();
    }
}

void Transform::RefreshWorld() const {
    if (!(stale_ & kWorldStale)) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Asking the parent refreshes it first, which upholds the rule Invalidate depends on. The
        // local matrix applies first, then the parent's.
        localToWorld_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    // The inverse stays stale until worldToLocalMatrix is asked for it.
    stale_ &= static_cast<uint8_t>(~kWorldStale);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    RefreshWorld();
    return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    if (stale_ & kInverseStale) {
        worldToLocal_ = localToWorldMatrix().inverse();
        stale_ &= static_cast<uint8_t>(~kInverseStale);
    }
    return worldToLocal_;
}

const Quaternion& Transform::rotation() const {
    RefreshWorld();
    return worldRotation_;
}

void Transform::set_position(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Invalidate();
}

void Transform::set_rotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's is undone on the left: under a parent
    // turned 30 degrees about y, a world turn of 90 about y is stored as 60.
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    Invalidate();
}

Vector3 Transform::lossyScale() const { return ScaleAlong(rotation(), localToWorldMatrix()); }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

// ---- motion ----

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        set_localRotation(localRotation_ * turn);
    else
        set_rotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        set_localRotation(localRotation_ * turn);
    else
        set_rotation(turn * rotation());
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    set_position(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

}  // namespace engine
