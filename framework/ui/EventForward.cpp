#include "framework/ui/EventForward.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ExecuteEvents.h"

namespace framework {

EventForward* EventForward::Bind(engine::GameObject* go, engine::GameObject* target, std::function<void()> success) {
    if (!go || go->destroyed()) return nullptr;
    auto* forward = go->GetComponent<EventForward>();
    if (!forward) forward = go->AddComponent<EventForward>();
    forward->Target = target;
    forward->SuccessAction = std::move(success);
    return forward;
}

void EventForward::_DoSuccess() {
    if (SuccessAction) SuccessAction();
}

void EventForward::OnPointerClick(engine::PointerEventData& eventData) {
    engine::GameObject* target = Target.get();
    if (!target || forwarding_) return;
    // The target's handler may destroy this forwarder; the click was still taken, so the action
    // it was bound with runs from a copy.
    const engine::Ref<EventForward> self(this);
    std::function<void()> success = SuccessAction;
    forwarding_ = true;
    const bool handled = engine::ExecuteEvents::Execute(target, eventData, engine::ExecuteEvents::pointerClickHandler);
    if (self) forwarding_ = false;
    if (!handled) return;
    if (self)
        _DoSuccess();
    else if (success)
        success();
}

}  // namespace framework
