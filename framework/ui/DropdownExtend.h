#pragma once
// A dropdown whose arrow turns upside down while its list is open, and whose list sorts one
// step higher still.
#include <functional>

#include "platform/ui/Dropdown.h"

namespace framework {

class DropdownExtend : public engine::Dropdown {
    ENGINE_COMPONENT(DropdownExtend, "DropdownExtend")
public:
    using func = std::function<void()>;
    engine::Ref<engine::GameObject> Arrow;

    void Show() override;
    void Hide() override;
    void OnPointerClick(engine::PointerEventData& eventData) override { Show(); }
    func SetShow(func f) { return f; }
    func SetHide(func f) { return f; }

protected:
    void DestroyDropdownList(engine::GameObject* dropdownList) override;
};

}  // namespace framework
