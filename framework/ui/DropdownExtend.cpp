#include "framework/ui/DropdownExtend.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace framework {

void DropdownExtend::Show() {
    Dropdown::Show();
    if (auto* a = Arrow.get()) a->transform()->set_localScale({1, -1, 1});
    if (engine::Transform* t = transform()->Find("Dropdown List"))
        if (auto* c = t->gameObject()->GetComponent<engine::Canvas>()) c->sortingOrder += 1;
}

void DropdownExtend::Hide() {
    if (auto* a = Arrow.get()) a->transform()->set_localScale({1, 1, 1});
    Dropdown::Hide();
}

void DropdownExtend::DestroyDropdownList(engine::GameObject* dropdownList) {
    Hide();
    Dropdown::DestroyDropdownList(dropdownList);
}

}  // namespace framework
