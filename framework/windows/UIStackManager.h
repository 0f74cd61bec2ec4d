#pragma once
// One stack of open windows per type (top = last opened), walked by the backdrop pass and by
// the scripts' back handling. The stacks are process-wide: they outlive any one manager, and
// windows leave them through the manager's close and remove steps. Main thread only.
#include <map>
#include <vector>

#include "framework/windows/UITypes.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace framework {

class UIBase;

class UIStackManager : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIStackManager, "UIStackManager")
public:
    using UIList = std::vector<engine::Ref<UIBase>>;

    UIStackManager();

    void OnUIOpen(UIBase* ui);
    void OnUIClose(UIBase* ui);
    // The top window of that type, or null (always null for ItemUI).
    UIBase* GetLastUI(UIType type);
    // Closes the top window of that type through the manager.
    void CloseLastUIWindow(UIType type);
    std::map<UIType, UIList>& GetUIStack() { return GetStackMap(); }
    static std::map<UIType, UIList>& GetStackMap();

    // Takes a window off its type's stack; also when no manager (and so no component) is left,
    // since the stacks outlive it.
    static void RemoveWindow(UIBase* ui);
    // Forgets every stack (engine reset).
    static void ResetStacks();
};

}  // namespace framework
