#pragma once
// The transform of a UI object: a rectangle placed relative to its parent's rectangle.
//
// Anchors (anchorMin, anchorMax) are fractions of the parent's rect; the rect's size is the
// anchored span of the parent plus sizeDelta; the pivot (fractions of the own rect) is the point
// that sits at anchoredPosition from the anchor reference point (the anchors lerped by the
// pivot). offsetMin / offsetMax are the lower-left and upper-right corners' distances from their
// anchors. A parent that is not a RectTransform counts as a rect of size zero at its origin.
//
// localPosition stays the stored truth (as for any Transform), so code that moves an object
// through Transform keeps working; anchoredPosition is derived from it. When a rect's size or
// pivot changes (its own fields, a new parent, a canvas following the screen), its RectTransform
// children keep their anchored positions and stretched children change size with it.
//
// A RectTransform replaces an object's Transform: GameObject::AddComponent<RectTransform>() (or
// adding any UI component, which requires one), or CreateUIObject below.
#include <array>
#include <string>

#include "platform/core/Rect.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"

namespace engine {

class Camera;

class RectTransform : public Transform {
public:
    static constexpr const char* kTypeName = "RectTransform";
    const char* GetTypeName() const override { return kTypeName; }

    enum class Axis { Horizontal, Vertical };

    const Vector2& anchorMin() const { return anchorMin_; }
    void set_anchorMin(const Vector2& v);
    const Vector2& anchorMax() const { return anchorMax_; }
    void set_anchorMax(const Vector2& v);
    const Vector2& pivot() const { return pivot_; }
    void set_pivot(const Vector2& v);
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(const Vector2& v);

    Vector2 anchoredPosition() const;
    void set_anchoredPosition(const Vector2& v);
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(const Vector3& v);

    Vector2 offsetMin() const;
    void set_offsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void set_offsetMax(const Vector2& v);

    // The rectangle in local space: x, y the lower-left corner relative to the pivot.
    Rect rect() const;
    // Makes the rect this size along the axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors (0,0)-(1,1), offsets zero: the rect covers the parent's.
    void Stretch();

    // Corners in order lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Canvas layout writes a root canvas's rect without moving its children's anchors.
    void SetRootRect(const Vector2& size, const Vector3& position, const Vector3& scale);

protected:
    void OnBeforeParentChange() override;
    void OnAfterParentChange() override;

private:
    Vector2 ParentSize() const;
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    Rect RectIn(const Vector2& parentSize) const;
    // Runs a change of the rect's fields; the children are laid out again when the rect moved.
    template <class F>
    void ChangeRect(F&& change);
    // Places the RectTransform children after this rect went from oldRect to its present one.
    void Reflow(const Rect& oldRect, const Rect& newRect);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Rect rectBeforeParentChange_;
};

// A new object with a RectTransform, under parent (a root when null).
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

// Conversions between screen pixels (origin at the lower-left of the screen), world space and
// a rect's local space. A null camera means a screen-space overlay: world x, y are pixels and
// the view looks along +z.
namespace RectTransformUtility {
Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& world);
// Where the ray through the screen point meets the rect's plane, in the rect's local space;
// false when the ray runs parallel to the plane or meets it behind the camera.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screen, const Camera* cam,
                                        Vector2* local);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screen, const Camera* cam,
                                        Vector3* world);
// Whether the screen point falls inside the rect (edges included).
bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screen, const Camera* cam);
}  // namespace RectTransformUtility

}  // namespace engine
