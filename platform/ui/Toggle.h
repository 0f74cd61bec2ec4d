#pragma once
// A check box: a left click flips isOn when it is interactable.
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Toggle : public MonoBehaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle, "Toggle")
public:
    using RequiredTransform = RectTransform;
    bool interactable = true;
    bool isOn = false;

    void OnPointerClick(PointerEventData& eventData) override {
        if (eventData.button == PointerEventData::InputButton::Left && interactable && isActiveAndEnabled())
            isOn = !isOn;
    }
};

}  // namespace engine
