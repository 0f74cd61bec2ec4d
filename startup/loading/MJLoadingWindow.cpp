/*
 * Shows the progress of the start-up update and passes the player's answers back to it. Initialize
 * builds or fetches the layout, looks up its nodes by path and subscribes once to the update
 * machine's notifications. The handlers then change the status text, size the progress bar or open
 * one of two popups. Button presses and the automatic start of a download go through Answer to
 * MJUpManager::HandleOperation, so the window itself never moves the update on.
 */
#include "startup/loading/MJLoadingWindow.h"

#include <stdexcept>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "framework/utils/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "startup/update/MJUpManager.h"

namespace startup {

using framework::Callback;
using framework::Notification;

namespace {

// The RectTransform is what Child later expects to find as the node's transform; without it a
// lookup of a rectangle throws.
engine::GameObject* UiNode(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100}) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->set_sizeDelta(size);
    return go;
}

// Both popups share this tree, and Initialize finds its nodes by these exact names, so a renamed
// node makes the lookup throw. The box starts hidden.
engine::GameObject* Box(const std::string& name, engine::Transform* parent) {
    auto* box = UiNode(name, parent, {600, 360});
    auto* bg = UiNode("bg", box->transform());
    auto* image = UiNode("Image", bg->transform());
    UiNode("Text", image->transform())->AddComponent<engine::Text>();
    auto* btns = UiNode("ui_node_btns", box->transform());
    UiNode("ui_btn_1", btns->transform())->AddComponent<engine::Button>();
    UiNode("ui_btn_2", btns->transform())->AddComponent<engine::Button>();
    box->SetActive(false);
    return box;
}

// Reuses the UI camera node when there is one; otherwise it creates the missing part, under an
// existing UIRoot if possible, so the window always gets a parent.
engine::Transform* Parent() {
    if (auto* camera = engine::GameObject::Find("UIRoot/UICamera1")) return camera->transform();
    auto* root = engine::GameObject::Find("UIRoot");
    if (!root) root = engine::GameObject::Create("UIRoot");
    return engine::GameObject::Create("UICamera1", root->transform())->transform();
}

// Looks up a node the window cannot work without. A missing node or control throws with its path,
// so a wrong template fails in Initialize and not later in a handler. T selects the result: the
// object itself, its rectangle, or a component on it.
template <class T>
T* Child(engine::Transform* from, const char* path) {
    engine::Transform* t = from ? from->Find(path) : nullptr;
    if (!t) throw std::runtime_error(std::string("LoadingUI lacks the node ") + path);
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        return t->gameObject();
    } else if constexpr (std::is_same_v<T, engine::RectTransform>) {
        auto* rt = dynamic_cast<engine::RectTransform*>(t);
        if (!rt) throw std::runtime_error(std::string("LoadingUI node without a rectangle: ") + path);
        return rt;
    } else {
        auto* c = t->gameObject()->GetComponent<T>();
        if (!c) throw std::runtime_error(std::string("LoadingUI node lacks its control: ") + path);
        return c;
    }
}

// The reference is tested because a button's listener may run when the box is already gone.
void Hide(const engine::Ref<engine::GameObject>& go) {
    if (go) go->SetActive(false);
}

// Without an update manager the answer is dropped.
void Answer(MJEResourceOperation op) {
    if (auto* up = MJUpManager::GetInstance()) up->HandleOperation(op);
}

}  // namespace

// Used when no loadingUITemplate is set. The root has no parent yet, as Initialize attaches it,
// and the bar starts with width 0.
engine::GameObject* MJLoadingWindow::BuildDefaultLayout() {
    auto* root = UiNode("LoadingUI", nullptr, {1334, 750});
    auto* canvas = UiNode("Canvas", root->transform(), {1334, 750});
    Box("PopWindow", canvas->transform());
    auto* down = UiNode("down", canvas->transform(), {1334, 120});
    auto* frame = UiNode("ProRootNode", down->transform(), {1000, 20});
    UiNode("mProNode", frame->transform(), {0, kBarHeight})->AddComponent<engine::Image>();
    UiNode("mProdes1", down->transform(), {1000, 40})->AddComponent<engine::Text>();
    Box("UpPopWindow", canvas->transform());
    return root;
}

void MJLoadingWindow::Initialize() {
    // The way back to the login screen makes a new window: the earlier one goes, so windows do
    // not pile up under the camera.
    if (root_) engine::DestroyImmediate(root_.get());
    engine::GameObject* ui = loadingUITemplate ? loadingUITemplate() : BuildDefaultLayout();
    if (!ui) throw std::runtime_error("the LoadingUI template is missing");
    ui->transform()->SetParent(Parent(), false);
    root_ = engine::Ref<engine::GameObject>(ui);
    engine::Transform* t = ui->transform();
    // The popup comes first because the lookups of its text and buttons start from it.
    mPopWindow_ = engine::Ref<engine::GameObject>(Child<engine::GameObject>(t, "Canvas/PopWindow"));
    mPopText_ = engine::Ref<engine::Text>(Child<engine::Text>(mPopWindow_->transform(), "bg/Image/Text"));
    mPopWindowBtn1_ = engine::Ref<engine::Button>(Child<engine::Button>(mPopWindow_->transform(), "ui_node_btns/ui_btn_1"));
    mPopWindowBtn2_ = engine::Ref<engine::Button>(Child<engine::Button>(mPopWindow_->transform(), "ui_node_btns/ui_btn_2"));
    mProRootNode_ = engine::Ref<engine::GameObject>(Child<engine::GameObject>(t, "Canvas/down/ProRootNode"));
    mProNode_ = engine::Ref<engine::RectTransform>(Child<engine::RectTransform>(mProRootNode_->transform(), "mProNode"));
    mProdes1_ = engine::Ref<engine::Text>(Child<engine::Text>(t, "Canvas/down/mProdes1"));
    uPPopWindow_ = engine::Ref<engine::GameObject>(Child<engine::GameObject>(t, "Canvas/UpPopWindow"));
    mUpPopWindowBtn1_ = engine::Ref<engine::Button>(Child<engine::Button>(uPPopWindow_->transform(), "ui_node_btns/ui_btn_1"));
    mUpPopWindowBtn2_ = engine::Ref<engine::Button>(Child<engine::Button>(uPPopWindow_->transform(), "ui_node_btns/ui_btn_2"));
    // The bar stays hidden until the state event for downloading web files arrives.
    mProRootNode_->SetActive(false);
    mProdes1_->set_text("");

    // A second Initialize replaces only the nodes. The handlers are bound to this object and read
    // the members set above, so subscribing again would run each of them twice for one event.
    if (listening_) return;
    listening_ = true;
    // The last argument names this window as the owner, which lets OnDestroy remove all the
    // subscriptions with one call.
    Notification::Listen(MJFsmEvents::StatesChange, Callback::Bind(this, &MJLoadingWindow::OnHandleEvent), this);
    Notification::Listen(MJFsmEvents::ManifestUpdateFailed,
                         Callback::Bind(this, &MJLoadingWindow::OnHandleManifestUpdateFailedEvent), this);
    Notification::Listen(MJFsmEvents::FoundUpdateFiles, Callback::Bind(this, &MJLoadingWindow::OnHandleFoundUpdateFilesEvent),
                         this);
    Notification::Listen(MJFsmEvents::DownloadProgress, Callback::Bind(this, &MJLoadingWindow::OnHandleDownloadProgressEvent),
                         this);
    Notification::Listen(MJFsmEvents::WebFileDownloadFailed,
                         Callback::Bind(this, &MJLoadingWindow::OnHandleWebFileDownloadFailedEvent), this);
    Notification::Listen(MJFsmEvents::LowStorageSpace, Callback::Bind(this, &MJLoadingWindow::OnHandleLowStorageSpaceEvent),
                         this);
    Notification::Listen(MJFsmEvents::FoundNewApp, Callback::Bind(this, &MJLoadingWindow::OnHandleFoundNewAppEvent), this);
}

void MJLoadingWindow::OnDestroy() {
    Notification::RemoveAll(this);
    MonoSingleton<MJLoadingWindow>::OnDestroy();
}

// Returns null for a number outside 0 to 6, and OnHandleEvent then leaves the earlier text
// standing.
const char* MJLoadingWindow::StateText(int64_t state) {
    switch (state) {
        case 0: return "正在同步服务器...";
        case 1: return "初始化资源系统...";
        case 2: return "正在同步游戏清单...";
        case 3: return "正在检测新版本...";
        case 4: return "准备同步游戏内容...";
        case 5: return "正在同步游戏内容...";
        case 6: return "好运在路上！";
        default: return nullptr;
    }
}

// Rounds up to whole units of 1048576 bytes: 1 byte gives 1, 1048576 gives 1 and 1048577 gives 2.
// Zero and negative totals give 0. Working with quotient and remainder avoids an addition that
// could overflow near the top of the range.
int64_t MJLoadingWindow::SizeMiB(int64_t totalBytes) {
    if (totalBytes <= 0) return 0;
    return totalBytes / 1048576 + (totalBytes % 1048576 != 0 ? 1 : 0);
}

// Opens the general popup. Button 2 confirms and is always shown; button 1 cancels and appears
// only when a cancel callback is given, so passing nullptr leaves the player a single choice.
void MJLoadingWindow::OnShowMessageBox(const std::string& content, std::function<void()> mcallok,
                                       std::function<void()> mcallcancle) {
    if (!mPopWindow_) return;
    mPopText_->set_text(content);
    framework::Util::ShowUI(mPopWindow_->transform());
    mPopWindowBtn1_->gameObject()->SetActive(static_cast<bool>(mcallcancle));
    mPopWindowBtn2_->gameObject()->SetActive(true);
    // The listeners capture the reference to the box and not this window, so they do not depend on
    // the window's members.
    auto box = mPopWindow_;
    // The buttons are reused by every message; without the removal, callbacks of earlier messages
    // would run as well.
    mPopWindowBtn1_->onClick.RemoveAllListeners();
    mPopWindowBtn1_->onClick.AddListener([box, mcallcancle] {
        Hide(box);
        if (mcallcancle) mcallcancle();
    });
    mPopWindowBtn2_->onClick.RemoveAllListeners();
    mPopWindowBtn2_->onClick.AddListener([box, mcallok] {
        // Hidden before the callback runs, so a callback that opens the popup again is not undone
        // by the hiding.
        Hide(box);
        if (mcallok) mcallok();
    });
}

// Opens the popup for a new app version. With IsSkep true the cancel button is hidden and only the
// confirm button is left.
void MJLoadingWindow::OnShowMessageBoxUp(std::function<void()> mcallok, std::function<void()> mcallcancle, bool IsSkep) {
    if (!uPPopWindow_) return;
    framework::Util::ShowUI(uPPopWindow_->transform());
    mUpPopWindowBtn1_->gameObject()->SetActive(!IsSkep);
    auto box = uPPopWindow_;
    mUpPopWindowBtn1_->onClick.RemoveAllListeners();
    mUpPopWindowBtn1_->onClick.AddListener([box, mcallcancle] {
        Hide(box);
        if (mcallcancle) mcallcancle();
    });
    mUpPopWindowBtn2_->onClick.RemoveAllListeners();
    // Unlike the other listeners, this one does not hide the box: it stays up after the link is
    // opened, so the player can press the button again.
    mUpPopWindowBtn2_->onClick.AddListener([mcallok] {
        if (mcallok) mcallok();
    });
}

void MJLoadingWindow::OnHandleEvent(const engine::Args& args) {
    // Events without a number, or arriving after the text node is gone, are ignored.
    if (args.empty() || !args[0].isNumber() || !mProdes1_) return;
    const auto state = static_cast<int64_t>(args[0].AsDouble());
    const char* text = StateText(state);
    if (!text) return;
    mProdes1_->set_text(text);
    // From this state on the progress bar is visible; the other states change only the text.
    if (state == static_cast<int64_t>(MJEResourceStates::DownloadWebFiles)) mProRootNode_->SetActive(true);
}

// Expects the bytes done and the total bytes, in that order.
void MJLoadingWindow::OnHandleDownloadProgressEvent(const engine::Args& args) {
    if (args.size() < 2 || !args[0].isNumber() || !args[1].isNumber() || !mProNode_) return;
    const double current = args[0].AsDouble(), total = args[1].AsDouble();
    // The width is read anew on each event, so the bar follows the frame's current size. With a
    // width of 1000 and 25 of 100 bytes done, the bar becomes 250 wide.
    const float frameWidth = mProRootNode_->transform() ? static_cast<engine::RectTransform*>(mProRootNode_->transform())->rect().width : 0;
    // An empty download has nothing to show: the bar stays empty rather than dividing by 0.
    const float width = total > 0 ? static_cast<float>(frameWidth * (current / total)) : 0.0f;
    mProNode_->set_sizeDelta({width, kBarHeight});
    // The text gives the total size, not what is left: 10485760 bytes show as 10MB.
    mProdes1_->set_text("正在为您下载资源包 (共" + std::to_string(SizeMiB(static_cast<int64_t>(total))) + "MB)");
}

// The player is not asked; the download begins as soon as files are found.
void MJLoadingWindow::OnHandleFoundUpdateFilesEvent(const engine::Args&) {
    Answer(MJEResourceOperation::BeginDownloadWebFiles);
}

void MJLoadingWindow::OnHandleLowStorageSpaceEvent(const engine::Args&) {
    OnShowMessageBox("存储空间不足 ! 您的本地存储空间不足，为保证您的游戏体验，请清理后再进行游戏。",
                     [] { Answer(MJEResourceOperation::TryDownloadWebFiles); }, nullptr);
}

void MJLoadingWindow::OnHandleWebFileDownloadFailedEvent(const engine::Args&) {
    OnShowMessageBox("网络异常 ! 游戏内容下载失败，请检查网络后重试。",
                     [] { Answer(MJEResourceOperation::TryDownloadWebFiles); }, nullptr);
}

void MJLoadingWindow::OnHandleManifestUpdateFailedEvent(const engine::Args&) {
    // The retry differs from the download messages: it asks for the manifest again, not for the
    // files.
    OnShowMessageBox("网络异常 ! 请求游戏资源清单失败，请检查网络后重试。",
                     [] { Answer(MJEResourceOperation::TryUpdateManifest); }, nullptr);
}

void MJLoadingWindow::OnHandleFoundNewAppEvent(const engine::Args& args) {
    // A missing or non-text argument clears the address, so one from an earlier event is not
    // reused.
    _installURL = !args.empty() && args[0].isString() ? args[0].AsString() : std::string();
    auto* up = MJUpManager::GetInstance();
    // Without an update manager the new version counts as optional and the cancel button is shown.
    const bool forced = up && up->IsSkep;
    // The listener gets its own copy, so a later event that changes _installURL does not affect an
    // open popup.
    std::string url = _installURL;
    OnShowMessageBoxUp(
        [url] {
            // With an empty address the confirm button does nothing; with an address but no
            // openURL handler the address is only logged.
            if (url.empty()) return;
            if (openURL) openURL(url);
            else framework::MJDebug::Log("open " + url);
        },
        [] { Answer(MJEResourceOperation::TryDownloadWebFiles); }, forced);
}

}  // namespace startup
