#include "startup/ext/UITag.h"

#include "platform/core/GameObject.h"

namespace startup {

void UITag::Awake() {
    _triggerBhv.clear();
    for (auto* t : gameObject()->GetComponents<UITagTrigger>()) _triggerBhv.emplace_back(t);
}

void UITag::TriggerToggle() {
    for (auto& t : _triggerBhv)
        if (t) t->OnTriggerToggle();
}

void UITag::ResetToggle() {
    for (auto& t : _triggerBhv)
        if (t) t->OnResetToggle();
}

}  // namespace startup
