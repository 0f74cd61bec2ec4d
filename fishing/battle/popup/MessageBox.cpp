#include "fishing/battle/popup/MessageBox.h"

#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/GameLogger.h"
#include "framework/hooks/HookSlot.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace fishing {
namespace {

struct PopupLoaderTag {};

template <class T>
T* At(engine::Transform* root, const char* path) {
    engine::Transform* t = root->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void Run(std::vector<framework::Callback> callbacks, const engine::Args& args) {
    for (const auto& cb : callbacks) cb(args);
}

}  // namespace

MessageBox::PopupLoader& MessageBox::popupLoader() {
    auto& slot = framework::HookSlot<PopupLoaderTag, PopupLoader>();
    if (!slot)
        slot = [](const std::string& bundle, const std::string& asset) -> engine::GameObject* {
            engine::GameObject* layer = engine::GameObject::Find("UIPopup");
            if (!layer) return nullptr;
            engine::Transform* canvas = layer->transform()->childCount() > 0 ? layer->transform()->GetChild(0)
                                                                               : layer->transform();
            return Asset::LoadPrefab(canvas, bundle, asset);
        };
    return slot;
}

MessageBox* MessageBox::Inst() {
    engine::GameObject* go = popupLoader() ? popupLoader()(kBundle, kAsset) : nullptr;
    if (!go) return nullptr;
    MessageBox* box = go->GetComponent<MessageBox>();
    if (!box) box = go->AddComponent<MessageBox>();
    _messageBox = box;
    return box;
}

void MessageBox::Awake() {
    engine::Transform* root = transform();
    tips = At<engine::Text>(root, "anchor/tips");
    tips2 = At<engine::Text>(root, "anchor/tips_dont_prompt_again/text");
    btnOk = At<engine::Button>(root, "anchor/btnOK");
    btnOkText = At<engine::Text>(root, "anchor/btnOK/Text");
    btnOkTextPro = At<engine::Text>(root, "anchor/btnOK/TextPro");
    btnCancelTextPro = At<engine::Text>(root, "anchor/btnCancel/TextPro");
    btnCancel = At<engine::Button>(root, "anchor/btnCancel");
    toggle = At<engine::Toggle>(root, "anchor/tips_dont_prompt_again/Toggle");
    engine::Transform* close = root->Find("anchor/btnClose");
    closeButton = close ? close->gameObject() : nullptr;
    engine::Transform* dontPrompt = root->Find("anchor/tips_dont_prompt_again");
    dontPromptAgainGo = dontPrompt ? dontPrompt->gameObject() : nullptr;
    engine::Ref<MessageBox> self(this);
    auto bind = [&](const char* path, void (MessageBox::*handler)()) {
        engine::Transform* t = root->Find(path);
        auto* button = t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
        if (!button) {
            GameLogger::LogWarning(std::string("Failed to bind button : ") + path + " GameObject : " +
                                   gameObject()->name());
            return;
        }
        button->onClick.AddListener([self, handler] {
            if (MessageBox* box = self.get()) (box->*handler)();
        });
    };
    bind("anchor/btnOK", &MessageBox::OnClickOK);
    bind("anchor/btnCancel", &MessageBox::OnClickCancel);
    if (closeButton) bind("anchor/btnClose", &MessageBox::OnClickClose);
}

void MessageBox::OnDestroy() {
    auto callbacks = std::move(_destroyCallback);
    _destroyCallback.clear();
    Run(std::move(callbacks), {});
}

void MessageBox::Add(std::vector<MessageCallback>& slot, const MessageCallback& cb) {
    if (!cb) return;
    std::erase(slot, cb);
    slot.push_back(cb);
}

void MessageBox::SetText(const std::string& detail) {
    if (tips) tips->set_text(Config::Str(detail));
}

void MessageBox::HideCancelAndCheck(bool moveOk) {
    if (btnCancel) btnCancel->gameObject()->SetActive(false);
    if (dontPromptAgainGo) dontPromptAgainGo->SetActive(false);
    if (moveOk && btnOk) btnOk->transform()->set_localPosition({0, -60, 0});
}

void MessageBox::SetOkText(const std::string& okText) {
    const std::string text = Config::Str(okText);
    if (btnOkText) btnOkText->set_text(text);
    if (btnOkTextPro) btnOkTextPro->set_text(text);
}

void MessageBox::Show(const std::string& detail) {
    SetText(detail);
    HideCancelAndCheck(true);
}

void MessageBox::Show(const MessageCallback& ok, const std::string& detail) {
    Add(_callback1, ok);
    Show(detail);
}

void MessageBox::ShowWithDestroy(const MessageCallback& ok, const std::string& detail, const MessageCallback& onDestroy) {
    Add(_destroyCallback, onDestroy);
    Show(ok, detail);
}

void MessageBox::Show(const MessageCallback& ok, const MessageCallback& cancel, const std::string& detail) {
    SetText(detail);
    Add(_callback1, ok);
    Add(_callback2, cancel);
    if (dontPromptAgainGo) dontPromptAgainGo->SetActive(false);
}

void MessageBox::ShowWithDestroy(const MessageCallback& ok, const MessageCallback& cancel, const std::string& detail,
                                 const MessageCallback& onDestroy) {
    Add(_destroyCallback, onDestroy);
    Show(ok, cancel, detail);
}

void MessageBox::Show(const MessageCallback& ok, const MessageCallback& cancel, const std::string& detail,
                      const std::string& okText, const std::string& cancelText, bool showClose) {
    Show(ok, cancel, detail);
    SetOkText(okText);
    if (btnCancelTextPro) btnCancelTextPro->set_text(Config::Str(cancelText));
    if (showClose && closeButton) closeButton->SetActive(true);
}

void MessageBox::Show(const MessageCallback& ok, const MessageCallback& cancel, const MessageCallback2& dontPrompt,
                      const std::string& detail) {
    SetText(detail);
    Add(_callback1, ok);
    Add(_callback2, cancel);
    Add(_callback3, dontPrompt);
    if (tips2) tips2->set_text(Config::Str("string_buzaitishi"));
}

void MessageBox::ShowWithChangeBtnText(const MessageCallback& ok, const MessageCallback& cancel,
                                       const std::string& detail, const std::string& okText) {
    SetText(detail);
    Add(_callback1, ok);
    Add(_callback2, cancel);
    SetOkText(okText);
    if (dontPromptAgainGo) dontPromptAgainGo->SetActive(false);
}

bool MessageBox::ToggleOn() const { return toggle && toggle->isOn; }

void MessageBox::DropCallbacks() {
    _callback1.clear();
    _callback2.clear();
    _callback3.clear();
}

void MessageBox::OnClickOK() {
    auto ok = _callback1, flag = _callback3;
    const bool on = ToggleOn();
    Run(std::move(ok), {});
    Run(std::move(flag), {on});
    DropCallbacks();
    engine::Destroy(gameObject());
}

void MessageBox::OnClickCancel() {
    auto cancel = _callback2, flag = _callback3;
    const bool on = ToggleOn();
    Run(std::move(cancel), {});
    Run(std::move(flag), {on});
    DropCallbacks();
    engine::Destroy(gameObject());
}

void MessageBox::OnClickClose() {
    DropCallbacks();
    engine::Destroy(gameObject());
}

}  // namespace fishing
