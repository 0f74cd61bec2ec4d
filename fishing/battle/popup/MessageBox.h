#pragma once
// The fishing side's modal message box on the popup layer: a text, OK, an optional Cancel, an
// optional close button and an optional do-not-prompt-again check box, reporting through
// callbacks. Texts go through the string table (Config::Str). Inst opens a new box each call, so
// boxes stack; OK and Cancel run their callbacks, drop them and destroy the box; close destroys
// it without callbacks; the destroy callback runs however the box went. Main thread only.
#include <string>
#include <vector>

#include "framework/events/Callback.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace fishing {

class MessageBox final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(MessageBox, "MessageBox")
public:
    // Parameterless; the check-box callback gets [bool flag].
    using MessageCallback = framework::Callback;
    using MessageCallback2 = framework::Callback;

    static constexpr const char* kBundle = "ui_base";
    static constexpr const char* kAsset = "message_box";

    // Opens a template of the popup layer by bundle and asset name; null when there is no layer
    // or the template does not load. The default loads under the first child of "UIPopup".
    using PopupLoader = std::function<engine::GameObject*(const std::string& bundle, const std::string& asset)>;
    static PopupLoader& popupLoader();

    // A new box, or null (callers check).
    static MessageBox* Inst();
    static inline MessageBox* _messageBox = nullptr;

    void Show(const std::string& detail);
    void Show(const MessageCallback& ok, const std::string& detail);
    void ShowWithDestroy(const MessageCallback& ok, const std::string& detail, const MessageCallback& onDestroy);
    void Show(const MessageCallback& ok, const MessageCallback& cancel, const std::string& detail);
    void ShowWithDestroy(const MessageCallback& ok, const MessageCallback& cancel, const std::string& detail,
                         const MessageCallback& onDestroy);
    void Show(const MessageCallback& ok, const MessageCallback& cancel, const std::string& detail,
              const std::string& okText, const std::string& cancelText, bool showClose);
    void Show(const MessageCallback& ok, const MessageCallback& cancel, const MessageCallback2& dontPrompt,
              const std::string& detail);
    void ShowWithChangeBtnText(const MessageCallback& ok, const MessageCallback& cancel, const std::string& detail,
                               const std::string& okText);

    void OnClickOK();
    void OnClickCancel();
    void OnClickClose();

    void Awake() override;
    void OnDestroy() override;

    engine::Text* tips = nullptr;
    engine::Text* tips2 = nullptr;
    engine::Button* btnOk = nullptr;
    engine::Text* btnOkText = nullptr;
    engine::Text* btnOkTextPro = nullptr;
    engine::Text* btnCancelTextPro = nullptr;
    engine::Button* btnCancel = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::GameObject* dontPromptAgainGo = nullptr;

private:
    static void Add(std::vector<MessageCallback>& slot, const MessageCallback& cb);
    void SetText(const std::string& detail);
    void HideCancelAndCheck(bool moveOk);
    void SetOkText(const std::string& okText);
    void DropCallbacks();
    bool ToggleOn() const;

    std::vector<MessageCallback> _callback1, _callback2, _callback3, _destroyCallback;
};

}  // namespace fishing
