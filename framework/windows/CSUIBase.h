#pragma once
// The base of the compiled hall windows. On creation it builds the table of named child nodes
// from the template's UIObjects; it wires buttons to click actions, makes timers bound to the
// window, caches typed components of named nodes, and plays the dialog animation on every
// activation and deactivation. Its destruction removes everything it registered: the recorded
// click actions, its timers (without calling them) and the bus registrations it owns.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/windows/UIBase.h"
#include "platform/core/GameObject.h"

namespace engine {
class Button;
}

namespace framework {

class TimerEvent;

class CSUIBase : public UIBase {
    ENGINE_COMPONENT(CSUIBase, "CSUIBase")
public:
    using Action = std::function<void()>;

    UI_ANI_TYPE AniType = UI_ANI_TYPE::NONE;  // set on the template

    // The named child node, or null when the window has no node of that name.
    engine::GameObject* operator[](const std::string& name) const;
    void ShowNode(const std::string& name);
    void HideNode(const std::string& name);

    // The button's click listeners become action, debounced client-wide (ButtonListener).
    void AddButtonListener(engine::GameObject* node, Action action);
    // Adds action to the click event of the button on the named node and records it under the
    // name. Throws std::invalid_argument when the name already has an action, std::out_of_range
    // when there is no such node or it has no button.
    void BtnOnClick(const std::string& name, Action action);
    // Removes the action recorded under the name from its button; nothing when none is recorded.
    // (A name holds one action, so the action itself, which callers pass, need not be compared.)
    void BtnOffClick(const std::string& name, const Action& action = {});

    // A timer of the framework's timer list named after the window, on scaled time, destroyed
    // with the window.
    std::shared_ptr<TimerEvent> CreateTimer(float interval, int count, std::function<void()> callback);

    // The component of type K on the named node, looked up once and cached under
    // "{name}_{typeName}" (a miss too). Throws std::out_of_range for a name with no node.
    template <class K>
    K* GetUIComponent(const std::string& name) {
        return dynamic_cast<K*>(CachedComponent(name, engine::TypeName<K>(), [](engine::GameObject& go) {
            return static_cast<engine::Component*>(go.GetComponent<K>());
        }));
    }

    virtual void OpenAniEnd() {}
    virtual void CloseAniEnd() {}

    // Read by tests and tools.
    size_t namedNodeCount() const { return _outUI.size(); }
    size_t clickActionCount() const { return _actionMap.size(); }
    size_t timerCount() const { return _timeEventList.size(); }
    size_t cachedComponentCount() const { return _uiCmpCache.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct ClickRecord {
        engine::Ref<engine::Button> button;
        int listenerId = 0;
    };
    engine::Component* CachedComponent(const std::string& name, const char* typeName,
                                       engine::Component* (*find)(engine::GameObject&));

    std::map<std::string, engine::Ref<engine::GameObject>> _outUI;
    std::map<std::string, ClickRecord> _actionMap;
    std::vector<std::shared_ptr<TimerEvent>> _timeEventList;
    std::map<std::string, engine::Ref<engine::Component>> _uiCmpCache;
};

}  // namespace framework
