#pragma once
// A clickable control: a click (press and release on it) calls onClick when the button is
// enabled, on an active object, interactable and not inside a CanvasGroup that turns
// interaction off.
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace engine {

class Button : public MonoBehaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(Button, "Button")
public:
    using RequiredTransform = RectTransform;
    bool interactable = true;
    UIEvent onClick;

    bool IsInteractable() const;
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
