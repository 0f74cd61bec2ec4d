#pragma once
// One tab of a tab group: it forwards its trigger and reset to the trigger components on its own
// object, collected when it wakes, in their order on the object. Triggers destroyed since are
// skipped.
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "startup/ext/UITagTrigger.h"

namespace startup {

class UITag final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UITag, "UITag")
public:
    void Awake() override;
    void TriggerToggle();
    void ResetToggle();

private:
    std::vector<engine::Ref<UITagTrigger>> _triggerBhv;
};

}  // namespace startup
