#pragma once
// A circle hit shape: radius in local units, scaled by the world scale's x.
#include "fishing/battle/fish/FishCollider.h"
#include "platform/core/Transform.h"

namespace fishing {

class FishColliderCircle final : public FishCollider {
    ENGINE_COMPONENT(FishColliderCircle, "FishColliderCircle")
public:
    engine::Transform* cachedTrans = nullptr;
    float radius = 1;
    float _radius = 0;
    float sqrRadius = 0;

    void Awake() override { Calculate(); }
    void Calculate();

    bool CheckCollision(const engine::Vector3& ptWorld) const override;
    // The segment against the circle's diameter across it; width is not used.
    bool CheckCollision(engine::Vector2 ptA, engine::Vector2 ptB, float width) const override;
};

}  // namespace fishing
