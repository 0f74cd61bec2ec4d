#pragma once
// A named anchor point inside an instance (a muzzle, a coin spawn point). It does nothing itself.
#include <string>
#include <string_view>

#include "platform/core/MonoBehaviour.h"

namespace fishing {

class GameObjectNode final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(GameObjectNode, "GameObjectNode")
public:
    std::string String;

    // The transform of the first node at or below root, depth first and inactive objects
    // included, whose String is targetStr; null when none.
    static engine::Transform* GetNode(engine::Transform* root, std::string_view targetStr);
};

}  // namespace fishing
