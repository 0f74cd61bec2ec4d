#pragma once
// A clickable control: a click (press and release on it) calls onClick when the button is
// enabled, on an active object, interactable and not inside a CanvasGroup that turns
// interaction off.
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace engine {

// Keyboard and controller moves between controls: Explicit uses the four targets.
struct Navigation {
    enum class Mode { None, Automatic, Explicit } mode = Mode::Automatic;
    Ref<MonoBehaviour> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

class Button : public MonoBehaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(Button, "Button")
public:
    using RequiredTransform = RectTransform;
    bool interactable = true;
    UIEvent onClick;
    Navigation navigation;

    bool IsInteractable() const;
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
