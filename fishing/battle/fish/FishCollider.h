#pragma once
// A fish's hit shape. Tests are in the battle's world plane (x and y); the base hits nothing.
// The virtual tests keep this order: point, orthographic ray, perspective ray, segment.
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/Camera.h"

namespace fishing {

class FishCollider : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FishCollider, "FishCollider")
public:
    virtual bool CheckCollision(const engine::Vector3& /*ptWorld*/) const { return false; }
    // Touches through the two battle cameras; neither hit shape of the table answers them.
    virtual bool CheckCollisionRayOrthographic(const engine::Ray& /*ray*/) const { return false; }
    virtual bool CheckCollisionRayPerspective(const engine::Ray& /*ray*/) const { return false; }
    // The thick segment A-B (a bullet's step) against the shape.
    virtual bool CheckCollision(engine::Vector2 /*ptA*/, engine::Vector2 /*ptB*/, float /*width*/) const {
        return false;
    }
};

}  // namespace fishing
