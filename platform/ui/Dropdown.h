#pragma once
// A selector whose list opens from a template: Show puts a copy of the template under the
// dropdown as "Dropdown List" (with its own canvas sorting above the dropdown's) and a
// full-screen blocker behind it; Hide, a pick or a tap on the blocker closes it through
// DestroyDropdownList. A click on the dropdown shows the list.
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Dropdown : public MonoBehaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(Dropdown, "Dropdown")
public:
    using RequiredTransform = RectTransform;
    Ref<RectTransform> templateRect;
    std::vector<std::string> options;
    int value = 0;

    virtual void Show();
    virtual void Hide();
    void OnPointerClick(PointerEventData& eventData) override;
    GameObject* list() const { return list_.get(); }
    GameObject* blocker() const { return blocker_.get(); }
    void OnDestroy() override;

protected:
    virtual void DestroyDropdownList(GameObject* dropdownList);

private:
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine
