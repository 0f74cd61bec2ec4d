#pragma once
// The window manager. Windows are opened and closed by name with one parameter object: a hidden
// instance of the name is shown again, a window that allows one instance and is already open
// only receives SetParam, and otherwise a new instance is made from the template registered
// for the name (loaded through WindowAssetsHook). A pending-open count per name lets a close
// cancel a load still under way. Every show, close and removal drives the layer lists, the
// stacks and the backdrops in a fixed order, and raises "EVENT_WINDOW_STATE_CHANGE" on the bus
// and to the scripts.
//
// The manager component lives on the object "UICanvas1" (also the canvas of camera key 1), made
// on first access together with its companions; Init puts it under the scene's "UIRoot". Its
// tables are process-wide and outlive the component; Engine::Reset empties them.
//
// Closing or destroying takes a window out of its lists at once (the object goes at the end of
// the frame), so every walk that closes or destroys goes over a copy, last to first. Main thread
// only; load completions come back on the main thread, possibly before the load call returns.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/windows/UITypes.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace engine {
class GameObject;
class LuaRef;
class Transform;
}  // namespace engine

namespace framework {

class UIBase;
class UIBgManager;
class UILayerManager;
class UIStackManager;

class UIManager : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIManager, "UIManager")
public:
    using UILoadDelegate = std::function<void(UIBase*)>;
    using RoleDelegate = std::function<void(engine::GameObject*)>;
    using UIList = std::deque<engine::Ref<UIBase>>;
    using UIMap = std::map<std::string, UIList>;

    static constexpr const char* kConfigPath = "Assets/AssetsMJ/ABRes/UIConfigs/UIConfigs.json";
    static constexpr const char* kOpenSignal = "9999999";
    // The text asset of the window table is read whole; beyond this size it is refused.
    static constexpr size_t kMaxConfigBytes = size_t{8} << 20;

    // ---- process-wide tables ----
    // name -> template path (none: registered without a usable path)
    static inline std::map<std::string, std::optional<std::string>> UIConfig;
    // name -> Lua script path (none when the scripts gave no text)
    static inline std::map<std::string, std::optional<std::string>> LuaScriptConfigs;
    static inline UIMap _openUIs;
    static inline UIMap _hideUIs;
    static inline std::map<std::string, int> _OpenAsynUITag;
    static inline std::map<std::string, engine::Ref<engine::GameObject>> _dotDestroyOnLoadUIs;
    static inline engine::Ref<UIStackManager> StackManager;
    static inline engine::Ref<UILayerManager> LayerManager;
    static inline engine::Ref<UIBgManager> BgManager;
    static inline engine::Ref<UIManager> _instance;
    static inline std::string RootPath;

    engine::Ref<engine::GameObject> _uiCanvas;  // the scene's "UIRoot"

    // The manager, made on first access.
    static UIManager* Instance();
    // The manager when there is one (never creates).
    static UIManager* GetInstance() { return _instance.get(); }
    void Init();

    static void RegisterUIPath();
    static std::string GetUIPath(const std::string& name);

    // The spelling of OpenUIAsyn is part of the scripts' interface; keep it.
    static void OpenUIAsyn(const std::string& name, UILoadDelegate onLoaded = {}, const engine::Value& param = {},
                           int cameraKey = 1);
    // The scripts' form: the parameter array as one parameter, camera key 1.
    static void OpenUI(const std::string& name, UILoadDelegate onLoaded, const engine::Value& params);
    static void OpenUIToParent(const std::string& name, engine::Transform* parent, UILoadDelegate onLoaded,
                               const engine::Value& param, int cameraKey = 1);
    static void createDontDestroyUI(const std::string& name, UILoadDelegate onLoaded, const engine::Value& param);
    static void CreateDontDestroyUI(const std::string& name, UILoadDelegate onLoaded, const engine::Value& param);
    static void RemoveDontDestroyUI(const std::string& name);
    static engine::GameObject* GetDotDestroySceneObject(const std::string& name);

    static UIBase* ShowUI(UIBase* ui);
    static void CloseUI(UIBase* ui);
    // The window under the table's key "ref".
    static void CloseUI(const engine::LuaRef& table);
    static void CloseUI(const std::string& name, bool isAll);
    static void OutUI(UIBase* ui);
    static void RemoveUI(UIBase* ui);
    static void DestroyUI(UIBase* ui);
    static void DestroyUI(const engine::LuaRef& table);
    static void DestroyUI(const std::string& name, bool isAll);
    // Closes every open window whose name is not in the "|"-separated list, list cells first.
    static void CloseAllUI(const std::string& keepNames);
    static void CloseUIByType(UIType type);
    static void DestroyUIByType(UIType type);
    static void CloseLastUI(UIType type);
    static UIBase* GetLastUI(UIType type);
    static std::string GetFromScene();
    static UIBase* GetOpenUI(const std::string& name);
    static UIBase* GetHideUI(const std::string& name);
    static bool IsExitUI(const std::string& name);
    static bool NeedCreate(const std::string& name);
    static void AddToAsyncTags(const std::string& name);
    static void RemoveAsyncTags(const std::string& name);
    static int GetOpenAsyncTagCount(const std::string& name);
    static void DisPatchUIState(UIBase* ui, bool shown);
    static void AddUIList(UIBase* ui);
    static void RemoveUIFromOpenList(UIBase* ui);
    static void AddHideUIList(UIBase* ui);
    static void RemoveHideUIList(UIBase* ui);
    // Shows a hidden instance of the template's name, or a new copy of the template. With keep,
    // the instance survives scene loads and leaves the open list; a second kept instance of one
    // name throws std::logic_error before anything is shown.
    static UIBase* InstantiateUI(UIBase* prefab, const engine::Value& param, bool keep);
    // A hidden instance of a list-cell template, made when there is none.
    static UIBase* GetScrollItem(UIBase* prefab);
    // True only when the load completed before the call returned.
    static bool CreateModel(const std::string& path, RoleDelegate onLoaded, const engine::Value& param = {});
    static void SetUIParent(UIBase* ui);
    void AddCanvas(int cameraKey);
    static void RemoveUICameraDataByKey(int cameraKey);
    static void DestroyAllUI();
    static void DestroyAllOpenUI();
    static void DestroyAllHideUI();
    static void DestroyDDstryUI();

    // Scene change inside the hall: hidden windows destroyed, the manager gone.
    void Destroy();
    // Leaving the hall: every window and the manager.
    void ReleaseAllMJUIs();
    // Script restart: kept windows destroyed, the path tables emptied.
    void Clear();

    static void printAllUIs();

    // Empties every table (engine reset; tests).
    static void ResetState();

    void OnDestroy() override;

private:
    static void CreateUIAsyn(const std::string& name, UILoadDelegate onLoaded, const engine::Value& param,
                             int cameraKey);
    static void Arrive(engine::GameObject* instance, const std::string& name, const UILoadDelegate& onLoaded,
                       const engine::Value& param, int cameraKey);
    static void KeepAcrossLoads(UIBase* ui, const std::string& name);
};

}  // namespace framework
