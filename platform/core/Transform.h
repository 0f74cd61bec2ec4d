#pragma once
// Position in the hierarchy and in space. A Transform owns its child objects (in sibling order)
// and keeps its local position, rotation and scale; the world values and matrices are derived
// through the parents and cached: a change marks this transform and everything below it stale,
// and each is computed again only when it is next asked for.
//
// Axes: x right, y up, z forward; the identity rotation looks along +z with +y up. Angles are in
// degrees (see Quaternion for the Euler order).
#include <cstdint>
#include <string_view>

#include "platform/core/ChildList.h"
#include "platform/core/Component.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace engine {

// What the arguments of Rotate and Translate are measured against.
enum class Space { World, Self };

class Transform : public Component {
public:
    static constexpr const char* kTypeName = "Transform";
    const char* GetTypeName() const override { return kTypeName; }
    Transform();
    // Memory of transforms is recycled by the engine (see BlockCache); subclasses use the
    // general allocator.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    // Moves this object under the new parent (null: to a root of its scene), as the last
    // sibling. With worldPositionStays the world position, rotation and (as far as a non-uniform
    // parent scale allows) scale are kept and the local values change; without it the local
    // values are kept and the object moves with its new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const;
    // Child by name or relative path "a/b", including inactive ones; null when none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    // Place among the siblings (the scene's roots for a root object), 0 first.
    int GetSiblingIndex() const;
    // Moves to the index, clamped to the siblings there are; the others keep their order.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // ---- local values (relative to the parent) ----
    const Vector3& localPosition() const { return localPosition_; }
    void set_localPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void set_localRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(const Vector3& degrees) { set_localRotation(Quaternion::Euler(degrees)); }
    const Vector3& localScale() const { return localScale_; }
    void set_localScale(const Vector3& s);

    // ---- world values ----
    Vector3 position() const { return localToWorldMatrix().GetPosition(); }
    void set_position(const Vector3& p);
    const Quaternion& rotation() const;
    void set_rotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(const Vector3& degrees) { set_rotation(Quaternion::Euler(degrees)); }
    // World scale as seen along this object's own axes; exact unless a parent is scaled
    // non-uniformly and rotated (the world matrix then has a skew no scale can show).
    Vector3 lossyScale() const;

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;

    // ---- conversions between this object's space and the world ----
    // Points: position, rotation and scale.
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformPoint(float x, float y, float z) const { return TransformPoint({x, y, z}); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(float x, float y, float z) const { return InverseTransformPoint({x, y, z}); }
    // Directions: rotation only; the length is kept.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 TransformDirection(float x, float y, float z) const { return TransformDirection({x, y, z}); }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(float x, float y, float z) const { return InverseTransformDirection({x, y, z}); }
    // Vectors: rotation and scale, no position.
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 TransformVector(float x, float y, float z) const { return TransformVector({x, y, z}); }
    Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(float x, float y, float z) const { return InverseTransformVector({x, y, z}); }

    // ---- motion ----
    // Turns so that +z points at the target and +y towards worldUp; nothing when the target is
    // where this object is.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up());
    // Euler angles (about z, then x, then y), measured along this object's axes (Self) or the
    // world's.
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(float xDegrees, float yDegrees, float zDegrees, Space relativeTo = Space::Self) {
        Rotate(Vector3(xDegrees, yDegrees, zDegrees), relativeTo);
    }
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    // Moves by the offset, measured along this object's axes (Self, not scaled) or the world's.
    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Translate(float x, float y, float z, Space relativeTo = Space::Self) { Translate({x, y, z}, relativeTo); }

protected:
    // Around a change of parent: a RectTransform lays its children out again when its own rect
    // changed with the parent.
    virtual void OnBeforeParentChange() {}
    virtual void OnAfterParentChange() {}

private:
    friend class GameObject;
    friend class Scene;
    friend struct EngineAccess;
    enum : uint8_t { kWorldStale = 1, kInverseStale = 2 };
    // Marks this transform and everything below it stale.
    void Invalidate();
    void RefreshWorld() const;
    const detail::ChildList& Siblings() const;

    Transform* parent_ = nullptr;
    detail::ChildList children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    mutable uint8_t stale_ = kWorldStale | kInverseStale;
    mutable Quaternion worldRotation_;
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
};

}  // namespace engine
