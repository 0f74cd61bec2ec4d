#pragma once
// Stops every action of its object when the object is destroyed.
#include "platform/core/MonoBehaviour.h"

namespace fishing {

class StopWhenDestroy final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(StopWhenDestroy, "StopWhenDestroy")
public:
    void OnDestroy() override;
};

}  // namespace fishing
