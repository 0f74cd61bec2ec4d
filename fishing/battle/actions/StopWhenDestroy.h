#pragma once
// Stops every action of its object when the object is destroyed. It also holds the place of
// its object in the action manager's table, so the manager finds an object without a lookup.
#include <cstddef>
#include <cstdint>

#include "platform/core/MonoBehaviour.h"

namespace fishing {

class StopWhenDestroy final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(StopWhenDestroy, "StopWhenDestroy")
public:
    void OnDestroy() override;

private:
    friend class GActionManager;
    size_t entry_ = SIZE_MAX;
};

}  // namespace fishing
