#pragma once
// The boot loading panel while the fishing start-up machine runs: it turns the machine's
// messages into the state line, the progress bar and byte counter, and failure boxes whose
// button retries the failed step (low storage included: the retry checks the storage again).
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/MessageBus.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "startup/update/FsmTypes.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace startup {

class ResourceWindow final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(ResourceWindow, "ResourceWindow")
public:
    static inline ResourceWindow* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Finds "bootLoading" below the window (a built-in layout when it has none), shows it, hides
    // the progress bar, empties the texts, reads the texts unless a reload keeps them, listens.
    void Initialize();

    static constexpr const char* kUpdatePanel = "Assets/GameRes/UIPanel/Prefab/update/update_main";
    // An update panel that does not load is tried again after a pause, a bounded number of times.
    static constexpr float kPanelRetryDelay = 1.0f;
    static constexpr int kPanelTries = 5;
    // Opens the install page; the default only logs (no system browser on the desktop build).
    static inline std::function<void(const std::string& url)> openURL;

    // Shows the app-update panel, made from the fishing package on first use ("jump" installs,
    // "close" goes on with the download and exists only when the update is not forced).
    engine::Routine ShowForceUpdateWindow(bool delayShow);
    void OnClickUpdate();
    void OnClickClose();
    engine::GameObject* updatePanel() const { return _updateObj.get(); }
    int panelLoads() const { return _panelLoads; }

    // The state line of a state by its name; throws std::logic_error (the value) outside the
    // enumeration.
    static const char* StateName(EResourceStates state);

    // For tests and the runner.
    engine::Text* tips() const { return _bootTips.get(); }
    engine::Text* progress() const { return _progress.get(); }
    engine::GameObject* sliderRoot() const { return _bootSliderRoot.get(); }
    float sliderValue() const { return _sliderValue; }
    const std::string& installURL() const { return _installURL; }

private:
    void ShowBox(const std::string& content, EResourceOperation retry);

    std::unique_ptr<engine::MessageGroup> _eventGroup = std::make_unique<engine::MessageGroup>();
    bool _froceUpdate = false;
    std::string _installURL;
    engine::Ref<engine::GameObject> _updateObj;
    engine::Ref<engine::GameObject> _bootRoot, _bootInfoRoot, _bootSliderRoot;
    engine::Ref<engine::Text> _bootTips, _progress;
    float _sliderValue = 0;
    int _panelLoads = 0;
};

}  // namespace startup
