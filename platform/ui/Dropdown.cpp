/*
 * Opens a dropdown's list as a copy of its template, with a clear full-screen button behind it
 * that closes it again. Show fills the two handles list_ and blocker_, and Hide empties them; a
 * set list_ is what marks the dropdown as open.
 */
#include "platform/ui/Dropdown.h"

#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSerializers.h"

namespace engine {

void Dropdown::Show() {
    if (list_ || !isActiveAndEnabled()) return;
    RectTransform* tpl = templateRect.get();
    Canvas* root = gameObject()->GetComponentInParent<Canvas>();
    if (!tpl || !root) return;
    RegisterUiComponents();  // the list is a copy of the template
    tpl->gameObject()->SetActive(true);
    GameObject* list = Instantiate(*tpl->gameObject(), transform(), false);
    // Comes before the null check, so the template is switched off again even when no copy was
    // made.
    tpl->gameObject()->SetActive(false);
    if (!list) return;
    list->SetName("Dropdown List");
    list->SetActive(true);
    auto* c = list->GetComponent<Canvas>();
    if (!c) c = list->AddComponent<Canvas>();
    c->overrideSorting = true;
    // If the dropdown's canvas sorts at 5, the list gets 6 and the blocker 5, so a tap on the list
    // reaches the list first.
    c->sortingOrder = root->effectiveSortingOrder() + 1;
    list_ = list;
    GameObject* b = CreateUIObject("Blocker", root->transform());
    static_cast<RectTransform*>(b->transform())->Stretch();
    auto* bc = b->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingOrder = c->sortingOrder - 1;
    b->AddComponent<GraphicRaycaster>();
    b->AddComponent<Image>()->set_color(Color::clear());
    // The listener holds a handle, not a bare this, and does nothing once the dropdown is gone.
    b->AddComponent<Button>()->onClick.AddListener([self = Ref<Dropdown>(this)] {
        if (self) self->Hide();
    });
    blocker_ = b;
}

void Dropdown::Hide() {
    GameObject* list = list_.get();
    // Both handles are cleared before the virtual DestroyDropdownList runs, so an override already
    // sees a closed dropdown.
    list_.reset();
    if (GameObject* b = blocker_.get()) {
        b->SetActive(false);
        Destroy(b);
    }
    blocker_.reset();
    if (list) DestroyDropdownList(list);
}

void Dropdown::DestroyDropdownList(GameObject* dropdownList) {
    if (!dropdownList) return;
    dropdownList->SetActive(false);
    Destroy(dropdownList);
}

void Dropdown::OnPointerClick(PointerEventData&) { Show(); }

void Dropdown::OnDestroy() {
    // The list is a child of the dropdown, but the blocker sits under the canvas and has to be
    // destroyed separately.
    if (GameObject* b = blocker_.get()) Destroy(b);
}

}  // namespace engine
