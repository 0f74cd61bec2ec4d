#pragma once
#include "platform/core/MonoBehaviour.h"

namespace fishing {

// Marks where the fishing logic places a fish's effects.
class GameEffectPositionNode final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(GameEffectPositionNode, "GameEffectPositionNode")
};

}  // namespace fishing
