#pragma once
// Settings for everything below an object: an alpha multiplier, whether its controls respond
// (interactable) and whether its graphics catch pointer hits (blocksRaycasts). Groups multiply
// and combine up the hierarchy until one with ignoreParentGroups.
#include "platform/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup, "CanvasGroup")
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups on the object and above it allow.
    static bool RaycastsAllowed(const GameObject* go);
    static bool InteractionAllowed(const GameObject* go);
    static float Alpha(const GameObject* go);
};

}  // namespace engine
