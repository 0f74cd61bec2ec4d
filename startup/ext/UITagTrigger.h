#pragma once
// What a tab switches: its variants override the two calls the tab forwards.
#include "platform/core/MonoBehaviour.h"

namespace startup {

class UITagTrigger : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UITagTrigger, "UITagTrigger")
public:
    virtual void OnTriggerToggle() {}
    virtual void OnResetToggle() {}
};

}  // namespace startup
