#pragma once
// Where a fish's gold bursts from, relative to the fish.
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Vector3.h"

namespace fishing {

class FishGoldExplodeNode final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FishGoldExplodeNode, "FishGoldExplodeNode")
public:
    engine::Vector3 center{};
    float size = 0;
};

}  // namespace fishing
