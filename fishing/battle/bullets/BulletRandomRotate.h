#pragma once
// Gives its object a random roll, a whole number of degrees from 0 to 359, when it starts.
#include "platform/core/MonoBehaviour.h"

namespace fishing {

class BulletRandomRotate final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(BulletRandomRotate, "BulletRandomRotate")
public:
    void Start() override;
};

}  // namespace fishing
