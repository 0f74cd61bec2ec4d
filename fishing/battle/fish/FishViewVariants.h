/*
 * Adds kind-specific fields to FishView and contains no logic of its own. FishViewNormal extends
 * the common view and FishView1542 builds on it, while FishView1512 and FishViewGoldGod derive
 * from FishView directly, so code that expects a FishViewNormal cannot take those two. The
 * inherited identity and times are filled by FishNode::Init; the fields added here are not.
 */
#pragma once
// The views of the fish kinds with their own looks. Data only: the fishing logic animates the
// fields (boss panels, lasers, gold); their values come with the fish templates.
#include <string>
#include <vector>

#include "fishing/battle/fish/FishCollider.h"
#include "fishing/battle/fish/FishGoldExplodeNode.h"
#include "fishing/battle/fish/FishView.h"
#include "fishing/battle/movement/FishAnchor.h"
#include "platform/assets/Material.h"
#include "platform/assets/Sprite.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace fishing {

// A named animation step at a time of the fish's life.
struct FishAction {
    float time = 0;
    std::string action;
};

class FishViewNormal : public FishView {
    ENGINE_COMPONENT(FishViewNormal, "FishViewNormal")
public:
    int32_t animIndex = 0;
    // Separate from the enterTime inherited from FishView, which is a double and is the one
    // FishNode::Init writes.
    float serverTimeElapse = 0, fishEnterTime = 0;
    engine::Ref<engine::GameObject> model;
    std::vector<FishAction> actions;
};

class FishView1542 final : public FishViewNormal {
    ENGINE_COMPONENT(FishView1542, "FishView1542")
public:
    // One set of effect objects; the effects member below holds several such sets.
    struct Effects {
        std::vector<engine::Ref<engine::GameObject>> lasers, lasers_end, selfEffects;
    };

    engine::Ref<engine::Animator> effectAnimator;
    bool isFreeze = false;
    // The values given here are defaults and hold until a template or other code overwrites them.
    float exitAnimationTime = 3.5f;
    std::string exitAnimationName = "exit";
    std::string enterAnimationName = "enter";
    bool isExit = false;
    float waveTime = 0, exitTime = 0, timer = 0;
    int32_t colorIndex = 0;
    std::vector<engine::Ref<engine::Material>> mats;
    std::vector<engine::Ref<FishAnchor>> fishAnchors;
    std::vector<engine::Ref<engine::GameObject>> fishRoots;
    // These lists are apart from FishNode::colliders, the only one the node's hit tests walk. A
    // shape listed just here is not tested by the node.
    std::vector<engine::Ref<FishCollider>> fishColliders1, fishColliders2;
    std::vector<engine::Ref<FishGoldExplodeNode>> fishGoldExplodeNodes1, fishGoldExplodeNodes2;
    std::vector<Effects> effects;
    std::vector<engine::Ref<engine::GameObject>> Shots;
};

class FishView1512 final : public FishView {
    ENGINE_COMPONENT(FishView1512, "FishView1512")
public:
    engine::Ref<engine::GameObject> yuanbaoGo, yuruyiGo, caishendaoGo, somkeEffect;
    std::vector<engine::Ref<engine::GameObject>> bodyEffects;
    engine::Ref<engine::GameObject> hurtEffect, dieRootGo;
    engine::Ref<engine::Animator> caishendaoAnimator;
    int32_t level = 0;
    // The number starts at 300. Both limits are plain fields, so keeping value within maxValue is
    // up to the code that writes them.
    int32_t value = 300;
    int32_t maxValue = 5000;
    engine::Ref<engine::SpriteRenderer> panelRenderer;
    std::vector<engine::Ref<engine::Sprite>> sprites;
    engine::Ref<engine::Text> panelText;
};

// Shares many field names with FishView1512 but no base beyond FishView, so code reaching these
// fields needs the exact type. A change to the common fields has to be made in both classes.
class FishViewGoldGod final : public FishView {
    ENGINE_COMPONENT(FishViewGoldGod, "FishViewGoldGod")
public:
    engine::Ref<engine::GameObject> somkeEffect;
    std::vector<engine::Ref<engine::GameObject>> bodyEffects;
    std::vector<engine::Ref<engine::Renderer>> bodyRenderers;
    engine::Ref<engine::GameObject> hurtEffect;
    int32_t level = 0;
    int32_t value = 300;
    int32_t maxValue = 5000;
    engine::Ref<engine::SpriteRenderer> panelRenderer;
    std::vector<engine::Ref<engine::Sprite>> sprites;
    engine::Ref<engine::Text> panelText;
    engine::Ref<engine::GameObject> panel;
};

}  // namespace fishing
