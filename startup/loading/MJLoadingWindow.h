#pragma once
// The mahjong app's start-up screen while the update machine runs: one status line per state, a
// progress bar with the download size, a message box for failures (confirm only) and a new-app
// box (skip and install). It answers the machine through MJUpManager::HandleOperation.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Value.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace startup {

class MJLoadingWindow : public framework::MonoSingleton<MJLoadingWindow> {
    ENGINE_COMPONENT(MJLoadingWindow, "MJLoadingWindow")
public:
    // The "LoadingUI" object tree (the app's built-in template): null uses the built-in layout
    // of the node paths the window reads. Opening an address (install page) goes to openURL.
    static inline std::function<engine::GameObject*()> loadingUITemplate;
    static inline std::function<void(const std::string& url)> openURL;

    // Makes the window (again: the way back to the login screen replaces the earlier one) under
    // "UIRoot/UICamera1", hides the progress frame, empties the status line and listens once.
    void Initialize();

    void OnShowMessageBox(const std::string& content, std::function<void()> mcallok, std::function<void()> mcallcancle);
    void OnShowMessageBoxUp(std::function<void()> mcallok, std::function<void()> mcallcancle, bool IsSkep);

    void OnHandleEvent(const engine::Args& args);
    void OnHandleManifestUpdateFailedEvent(const engine::Args& args);
    void OnHandleFoundUpdateFilesEvent(const engine::Args& args);
    void OnHandleDownloadProgressEvent(const engine::Args& args);
    void OnHandleWebFileDownloadFailedEvent(const engine::Args& args);
    void OnHandleLowStorageSpaceEvent(const engine::Args& args);
    void OnHandleFoundNewAppEvent(const engine::Args& args);

    // The status line of a state; null for a value outside the table.
    static const char* StateText(int64_t state);
    // Whole MiB, rounded up.
    static int64_t SizeMiB(int64_t totalBytes);

    void OnDestroy() override;

    // The nodes, for tests and the runner's road.
    engine::GameObject* root() const { return root_.get(); }
    engine::Text* mProdes1() const { return mProdes1_.get(); }
    engine::GameObject* mPopWindow() const { return mPopWindow_.get(); }
    engine::Text* mPopText() const { return mPopText_.get(); }
    engine::Button* mPopWindowBtn1() const { return mPopWindowBtn1_.get(); }
    engine::Button* mPopWindowBtn2() const { return mPopWindowBtn2_.get(); }
    engine::GameObject* mProRootNode() const { return mProRootNode_.get(); }
    engine::RectTransform* mProNode() const { return mProNode_.get(); }
    engine::GameObject* uPPopWindow() const { return uPPopWindow_.get(); }
    engine::Button* mUpPopWindowBtn1() const { return mUpPopWindowBtn1_.get(); }
    engine::Button* mUpPopWindowBtn2() const { return mUpPopWindowBtn2_.get(); }
    const std::string& installURL() const { return _installURL; }

    static constexpr float kBarHeight = 4;

private:
    static engine::GameObject* BuildDefaultLayout();

    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> mPopWindow_;
    engine::Ref<engine::Text> mPopText_;
    engine::Ref<engine::Button> mPopWindowBtn1_, mPopWindowBtn2_;
    engine::Ref<engine::GameObject> mProRootNode_;
    engine::Ref<engine::RectTransform> mProNode_;
    engine::Ref<engine::Text> mProdes1_;
    engine::Ref<engine::GameObject> uPPopWindow_;
    engine::Ref<engine::Button> mUpPopWindowBtn1_, mUpPopWindowBtn2_;
    std::string _installURL;
    bool listening_ = false;
};

}  // namespace startup
