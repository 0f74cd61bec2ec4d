#pragma once
// Forwards a click on its object to `Target`: the click runs on the target's own click
// handlers (not its parents'), and `SuccessAction` is called when one of them took it. A
// forward that comes back to itself (a target forwarding to this object again) stops there
// instead of looping.
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"

namespace framework {

class EventForward : public engine::MonoBehaviour, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(EventForward, "EventForward")
public:
    engine::Ref<engine::GameObject> Target;
    std::function<void()> SuccessAction;

    // The object's forwarder (added when missing) with Target and SuccessAction set; null for a
    // null or destroyed object.
    static EventForward* Bind(engine::GameObject* go, engine::GameObject* target, std::function<void()> success);

    // Calls SuccessAction when set.
    void _DoSuccess();
    void OnPointerClick(engine::PointerEventData& eventData) override;

private:
    bool forwarding_ = false;
};

}  // namespace framework
