#pragma once
// A box hit shape: size in local units around the transform, scaled by its world scale. A box
// with no depth (size.z 0) accepts any depth.
#include "fishing/battle/fish/FishCollider.h"
#include "platform/core/Transform.h"

namespace fishing {

class FishColliderBox final : public FishCollider {
    ENGINE_COMPONENT(FishColliderBox, "FishColliderBox")
public:
    engine::Transform* cachedTrans = nullptr;
    engine::Vector3 size{1, 1, 1};
    float sx = 0, sy = 0, sz = 0;
    float sqrDistMax = 0;
    float sqrDistMaxXY = 0;
    // Below this squared distance a point is inside whatever the rotation: the inscribed circle
    // (or sphere, for a box with depth), so the quick answer never differs from the full test.
    float sqrDistMin = 0;

    void Awake() override { Calculate(); }
    // Derives the half-sizes from size and the world scale (templates call it after setting size).
    void Calculate();

    bool CheckCollision(const engine::Vector3& ptWorld) const override;
    bool CheckCollision(engine::Vector2 ptA, engine::Vector2 ptB, float width) const override;
};

}  // namespace fishing
