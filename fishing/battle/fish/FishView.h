#pragma once
// The look of a fish, whose fields the fishing logic animates; FishNode copies the fish's
// identity and times into it.
#include <vector>

#include "fishing/battle/fish/FishWave.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/Animator.h"

namespace fishing {

class FishGoldExplodeNode;

class FishView : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FishView, "FishView")
public:
    FishWave wave;
    double fishResId = 0, fishId = 0, pathId = 0, enterTime = 0, frozenTime = 0;
    engine::Ref<engine::Animator> animatorDie, animatorBone, animatorShadow;
    engine::Ref<engine::GameObject> bone;
    std::vector<engine::Ref<engine::Component>> renderers;
    std::vector<engine::Ref<FishGoldExplodeNode>> nodes;
    float fishSize = 1;
    engine::Ref<engine::GameObject> lockImage, matchMark;
    float animatorSpeed = 1;
    engine::Ref<engine::GameObject> cannonEffect;
};

}  // namespace fishing
