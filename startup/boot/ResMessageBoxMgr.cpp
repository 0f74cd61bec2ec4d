#include "startup/boot/ResMessageBoxMgr.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace startup {

namespace {

engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

}  // namespace

engine::GameObject* ResMessageBoxMgr::ShowMessageBox(const std::string& content, engine::Transform* parent,
                                                     std::function<void()> onClickTry) {
    auto* box = engine::GameObject::Create(kTemplate);
    if (parent) box->transform()->SetParent(parent, false);
    auto* frame = Child(box, "Frame");
    Child(frame, "Info")->AddComponent<engine::Text>()->set_text(content);
    auto* buttonObj = Child(frame, "Button");
    auto* button = buttonObj->AddComponent<engine::Button>();
    if (!onClickTry) {
        buttonObj->SetActive(false);
        return box;
    }
    engine::Ref<engine::GameObject> self(box);
    button->onClick.AddListener([self, retry = std::move(onClickTry)] {
        retry();
        if (self) engine::Destroy(self.get());
    });
    return box;
}

}  // namespace startup
