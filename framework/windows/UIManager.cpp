/*
 * Runs windows from a request by name to their destruction. OpenUIAsyn shows a hidden window again
 * or has CreateUIAsyn and Arrive make one, and both ways meet in ShowUI. Closing goes through
 * CloseSteps, which moves the window from the open map to the hidden one. Both tell the layer,
 * stack and backdrop companions in an order that matters. The state is static: the two maps, the
 * counts of pending loads, the windows kept across scenes and the path tables, which
 * RegisterUIPath must fill before plain names can be resolved.
 */
#include "framework/windows/UIManager.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "framework/events/Notification.h"
#include "framework/hooks/UIManagerHook.h"
#include "framework/hooks/WindowAssetsHook.h"
#include "framework/hooks/WindowScriptsHook.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/MCanvasScaler.h"
#include "framework/windows/UIBase.h"
#include "framework/windows/UIBgManager.h"
#include "framework/windows/UICanvasListen.h"
#include "framework/windows/UIDepth.h"
#include "framework/windows/UILayerManager.h"
#include "framework/windows/UIStackManager.h"
#include "platform/assets/Prefab.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaRef.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace framework {

namespace {

constexpr const char* kNoPath = "<color=red>[{0}] 不存在该界面路径</color>";
constexpr const char* kBadPath = "<color=red>[{0}] 界面路径配置错误</color>";
constexpr const char* kCreateFailed = "<color=red>[{0}] 界面创建失败</color>";

void EnsureResetHook() {
    // The local static makes the registration happen once, however often this is called.
    static const bool hooked = (engine::Engine::AddResetHook([] { UIManager::ResetState(); }), true);
    (void)hooked;
}
// The tables are static and may be filled before the first manager exists.
[[maybe_unused]] const bool kResetHooked = (EnsureResetHook(), true);

// Which windows each of the two maps holds, by identity: list cells of one template run into
// the thousands, and adding or removing one must not walk the list of its name. Cleared with
// the maps.
std::unordered_set<const void*>& Listed(const UIManager::UIMap& map) {
    // The map is recognised by its address: anything other than _openUIs itself counts as the
    // hidden map, so a copy must never be passed here.
    static std::unordered_set<const void*> open, hidden;
    return &map == &UIManager::_openUIs ? open : hidden;
}

void Append(UIManager::UIMap& map, UIBase* ui) {
    // A window already listed is not added again. It is filed under its present name, and Erase
    // looks under the name it has then, so the name must not change while the window is listed.
    if (Listed(map).insert(ui->life().get()).second) map[ui->UIName()].emplace_back(ui);
}

// Returns whether the window was listed, which RemoveUI uses to tell a hidden window from one
// still on screen.
bool Erase(UIManager::UIMap& map, UIBase* ui) {
    const void* id = ui->life().get();
    if (Listed(map).erase(id) == 0) return false;
    auto it = map.find(ui->UIName());
    if (it == map.end()) return true;
    UIManager::UIList& list = it->second;
    // Cells come and go at the ends: shown from the front of the cache, closed in order.
    if (!list.empty() && list.back().identity() == id) list.pop_back();
    else if (!list.empty() && list.front().identity() == id) list.pop_front();
    else std::erase_if(list, [id](const auto& r) { return r.identity() == id; });
    return true;
}

void ClearMap(UIManager::UIMap& map) {
    map.clear();
    Listed(map).clear();
}

UIBase* FirstLive(const UIManager::UIMap& map, const std::string& name) {
    auto it = map.find(name);
    if (it == map.end()) return nullptr;
    // The oldest entry comes first, and references whose window is gone are passed over.
    for (const auto& r : it->second)
        if (UIBase* ui = r.get()) return ui;
    return nullptr;
}

// A copy of one name's list, so closing or destroying while walking it is safe.
UIManager::UIList ListOf(const UIManager::UIMap& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? UIManager::UIList{} : it->second;
}

// Each reference is resolved only when the walk reaches it, so a window destroyed by an earlier
// step is skipped.
template <class List, class Fn>
void LastToFirst(const List& list, Fn&& fn) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (UIBase* ui = it->get()) fn(ui);
}

std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        // "A|B" gives "A" and "B"; an empty text gives one empty name.
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

// Registration adds: a name already present is a duplicate, unless it is the very same entry
// again (a registration that failed half-way is tried again from the start).
void AddEntry(std::map<std::string, std::optional<std::string>>& table, const std::string& name,
              std::optional<std::string> value, const char* what) {
    auto [it, added] = table.try_emplace(name, value);
    if (!added && it->second != value)
        throw std::logic_error(std::string("UIManager: window name '") + name + "' registered twice in " + what);
}

std::optional<std::string> TextOf(const nlohmann::ordered_json& v) {
    // A null path becomes an empty optional, which GetUIPath treats like an unknown name. Other
    // values are kept as their JSON text, so 12 becomes "12".
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return std::nullopt;
    return v.dump();
}

std::optional<std::string> TextOf(const engine::Value& v) {
    if (v.isString()) return v.AsString();
    return std::nullopt;
}

// A record can outlast its object, so a found entry may still give null.
engine::GameObject* LiveKept(const std::string& name) {
    auto it = UIManager::_dotDestroyOnLoadUIs.find(name);
    return it == UIManager::_dotDestroyOnLoadUIs.end() ? nullptr : it->second.get();
}

UIBase* WindowOf(engine::GameObject* go) {
    if (!go) return nullptr;
    auto* ui = go->GetComponent<UIBase>();
    // A template without a window component gets a plain UIBase, so its instance can be handled
    // like other windows.
    return ui ? ui : go->AddComponent<UIBase>();
}

}  // namespace

// ---- the manager object ----

UIManager* UIManager::Instance() {
    EnsureResetHook();
    if (UIManager* m = _instance.get()) return m;
    // The name matters: Init puts this object under "UIRoot", where AddCanvas(1) then finds it as
    // "UICanvas1" and uses it as the canvas of key 1 instead of making another.
    engine::GameObject* go = engine::CreateUIObject("UICanvas1");
    LayerManager = go->AddComponent<UILayerManager>();
    StackManager = go->AddComponent<UIStackManager>();
    BgManager = go->AddComponent<UIBgManager>();
    _instance = go->AddComponent<UIManager>();
    return _instance.get();
}

void UIManager::Init() {
    RootPath = engine::Application::dataPath();
    LayerManager = GetComponent<UILayerManager>();
    StackManager = GetComponent<UIStackManager>();
    BgManager = GetComponent<UIBgManager>();
    _uiCanvas = engine::GameObject::Find("UIRoot");
    if (engine::GameObject* root = _uiCanvas.get()) {
        transform()->SetParent(root->transform(), false);
        transform()->set_localPosition(engine::Vector3::zero());
        transform()->set_localScale(engine::Vector3::one());
    } else {
        MJDebug::LogError("UIManager: the scene has no \"UIRoot\"; windows have no camera");
    }
    // Needs the steps above: the root to search for canvas and camera, this object placed under
    // it, and LayerManager to take the record.
    AddCanvas(1);
    UIManagerHook::Install([](const std::string& name, const engine::Value& param, int cameraKey) {
        OpenUIAsyn(name, {}, param, cameraKey);
    });
}

void UIManager::OnDestroy() {
    // Destroy clears the instance itself, and a new manager may exist by the time this runs, so
    // only references that still point to this object are cleared.
    if (_instance.get() == this) _instance.reset();
    auto mine = [this](auto& ref) {
        if (ref && ref->gameObject() == gameObject()) ref.reset();
    };
    mine(LayerManager);
    mine(StackManager);
    mine(BgManager);
}

// Drops records only; no window is closed or destroyed here. The two maps go through ClearMap so
// that their identity sets are emptied too, or windows would still count as listed.
void UIManager::ResetState() {
    UIConfig.clear();
    LuaScriptConfigs.clear();
    ClearMap(_openUIs);
    ClearMap(_hideUIs);
    _OpenAsynUITag.clear();
    _dotDestroyOnLoadUIs.clear();
    StackManager.reset();
    LayerManager.reset();
    BgManager.reset();
    _instance.reset();
    RootPath.clear();
    UIStackManager::ResetStacks();
}

// ---- paths ----

void UIManager::RegisterUIPath() {
    // The script table is filled after the JSON one, so its having entries counts as already
    // registered.
    if (!LuaScriptConfigs.empty()) return;
    const auto& assets = WindowAssetsHook::Get();
    std::optional<std::string> text = assets.loadText ? assets.loadText(kConfigPath) : std::nullopt;
    if (!text) throw std::runtime_error(std::string("UIManager: cannot load the window table ") + kConfigPath);
    // Checked before parsing, so the size of the text handed to the parser is bounded.
    if (text->size() > kMaxConfigBytes)
        throw std::runtime_error(std::string("UIManager: the window table is over ") + std::to_string(kMaxConfigBytes) +
                                 " bytes");
    std::string why;
    const auto table = engine::ParseJson<nlohmann::ordered_json>(*text, &why);
    if (table.is_discarded()) throw std::runtime_error("UIManager: the window table: " + why);
    if (!table.is_object()) throw std::runtime_error("UIManager: the window table is not a JSON object");
    for (const auto& [name, path] : table.items()) AddEntry(UIConfig, name, TextOf(path), "the window table");

    const auto& scripts = WindowScriptsHook::Get();
    auto entries = scripts.luaUIConfig ? scripts.luaUIConfig() : std::nullopt;
    if (!entries) throw std::runtime_error("UIManager: the scripts define no \"LuaUIConfig\"");
    for (const auto& e : *entries) {
        AddEntry(LuaScriptConfigs, e.name, TextOf(e.scriptPath), "\"LuaUIConfig\"");
        // A window from the scripts enters both tables. A name that the JSON table already has
        // passes only when both give the same path.
        AddEntry(UIConfig, e.name, TextOf(e.templatePath), "\"LuaUIConfig\"");
    }
}

std::string UIManager::GetUIPath(const std::string& name) {
    // Asking for a path creates and initialises the manager when there is none yet.
    if (!_instance) Instance()->Init();
    if (name.empty()) return {};
    // Such a name is taken as the path itself and needs no table entry.
    if (name.ends_with(".prefab")) return name;
    auto it = UIConfig.find(name);
    if (it == UIConfig.end() || !it->second) {
        MJDebug::Log(kNoPath, {name});
        return {};
    }
    return *it->second;
}

// ---- opening ----

void UIManager::OpenUIAsyn(const std::string& name, UILoadDelegate onLoaded, const engine::Value& param,
                           int cameraKey) {
    if (name.empty() || !_instance) return;
    // There are three cases. A live hidden window is shown again; otherwise NeedCreate decides
    // whether a new one is made; otherwise the window already open only receives the parameter,
    // and onLoaded is not called.
    UIBase* hidden = FirstLive(_hideUIs, name);
    if (hidden && !hidden->isDestroy) {
        // Set before ShowUI, because the layer and backdrop companions read the key there to
        // choose the render layer.
        hidden->CameraKey = cameraKey;
        ShowUI(hidden);
        // The parameter comes after ShowUI, so code that runs during showing does not have it yet.
        if (!param.isNil()) hidden->SetParam(param);
        if (onLoaded) onLoaded(hidden);
    } else if (NeedCreate(name)) {
        CreateUIAsyn(name, std::move(onLoaded), param, cameraKey);
    } else if (UIBase* open = FirstLive(_openUIs, name); open && !param.isNil()) {
        open->SetParam(param);
    }
    // Sent for each request that gets past the first check, even while the window is still loading
    // or its path was not found.
    Notification::Trigger(kOpenSignal, {engine::Value(name)});
}

void UIManager::OpenUI(const std::string& name, UILoadDelegate onLoaded, const engine::Value& params) {
    OpenUIAsyn(name, std::move(onLoaded), params, 1);
}

// Only the first entry counts, from the hidden list if it has entries, else from the open one.
// Without entries, or when that first window is gone, a new one is needed; otherwise only the
// Duplicate rule allows another.
bool UIManager::NeedCreate(const std::string& name) {
    UIBase* first = nullptr;
    if (auto it = _hideUIs.find(name); it != _hideUIs.end() && !it->second.empty()) first = it->second.front().get();
    else if (auto o = _openUIs.find(name); o != _openUIs.end() && !o->second.empty()) first = o->second.front().get();
    else return true;
    return !first || first->uiCountProperty == UICounts::Duplicate;
}

void UIManager::CreateUIAsyn(const std::string& name, UILoadDelegate onLoaded, const engine::Value& param,
                             int cameraKey) {
    const std::string path = GetUIPath(name);
    if (path.empty()) {
        MJDebug::Log(kBadPath, {name});
        return;
    }
    // Raised before the load starts, because the callback accepts an instance only while the count
    // is above 0, and it may run before the loader returns.
    AddToAsyncTags(name);
    // A window kept across scenes serves as the template here: it is copied and nothing is loaded.
    if (engine::GameObject* kept = LiveKept(name)) {
        Arrive(engine::Instantiate(*kept), name, onLoaded, param, cameraKey);
        return;
    }
    const auto& assets = WindowAssetsHook::Get();
    if (!assets.loadPrefabAsync) {
        MJDebug::LogError("UIManager: no asset facade to load '" + path + "'");
        return;  // like a failed load: the count stays until a close lowers it
    }
    assets.loadPrefabAsync(path, [name, onLoaded = std::move(onLoaded), param, cameraKey](
                                     engine::GameObject* instance, const WindowAssetsHook::Handle& handle) {
        // A close during loading lowers the count. With two requests and one close the count is 1:
        // the first arrival is shown and lowers it to 0, and the second is discarded. NeedCreate
        // is asked again because another window of that name may have arrived meanwhile.
        if (handle && instance && GetOpenAsyncTagCount(name) > 0 && NeedCreate(name)) {
            Arrive(instance, name, onLoaded, param, cameraKey);
            return;
        }
        RemoveAsyncTags(name);
        if (instance) {
            // Never shown, in no list: its destruction must not report a window closed.
            if (auto* ui = instance->GetComponent<UIBase>()) ui->isDestroy = true;
            engine::Destroy(instance);
        }
        MJDebug::Log(kCreateFailed, {name});
    });
}

void UIManager::Arrive(engine::GameObject* instance, const std::string& name, const UILoadDelegate& onLoaded,
                       const engine::Value& param, int cameraKey) {
    // The order of the steps below matters. The name must be set before ShowUI files the window
    // under it, and SetUIParent must come first too, because it gives UIDepth the distance and
    // offset that the order applied in ShowUI uses.
    RemoveAsyncTags(name);
    UIBase* ui = WindowOf(instance);
    if (!ui) return;
    ui->CameraKey = cameraKey;
    ui->UIName(name);
    SetUIParent(ui);
    ShowUI(ui);
    if (!param.isNil()) ui->SetParam(param);
    if (onLoaded) onLoaded(ui);
}

void UIManager::OpenUIToParent(const std::string& name, engine::Transform* parent, UILoadDelegate onLoaded,
                               const engine::Value& param, int cameraKey) {
    engine::GameObject* holder = dynamic_cast<engine::RectTransform*>(parent)
                                     ? engine::CreateUIObject("parentObj", parent)
                                     : engine::GameObject::Create("parentObj", parent);
    // The holder exists from the moment of the request, while the window may arrive much later.
    // The reference lets the callback see that the holder is gone, in which case the window is
    // destroyed and onLoaded is not called.
    engine::Ref<engine::GameObject> h(holder);
    OpenUIAsyn(
        name,
        [h, onLoaded = std::move(onLoaded)](UIBase* ui) {
            if (!h || h->destroyScheduled()) {
                DestroyUI(ui);
                return;
            }
            // Moves the window out of the canvas that Arrive chose; false keeps its local position
            // and scale relative to the new parent.
            ui->transform()->SetParent(h->transform(), false);
            if (onLoaded) onLoaded(ui);
        },
        param, cameraKey);
}

void UIManager::KeepAcrossLoads(UIBase* ui, const std::string& name) {
    // Only a root object outlives its scene alone: kept from under its canvas, it would take
    // "UIRoot" and every window of the scene along. It keeps its place on screen.
    if (ui->transform()->parent()) ui->transform()->SetParent(nullptr, true);
    engine::DontDestroyOnLoad(ui->gameObject());
    // Out of the open map, the window is no longer reached by CloseAllUI or DestroyAllOpenUI. It
    // stays in the layer and stack lists, so calls by type still find it.
    RemoveUIFromOpenList(ui);
    _dotDestroyOnLoadUIs[name] = ui->gameObject();
}

void UIManager::createDontDestroyUI(const std::string& name, UILoadDelegate onLoaded, const engine::Value& param) {
    // With a live window already kept under this name, the request ends here without a callback.
    if (LiveKept(name)) return;
    OpenUIAsyn(
        name,
        [name, onLoaded = std::move(onLoaded)](UIBase* ui) {
            // Two requests before the first arrival: one window is kept, the other would be
            // kept by no record and outlive every release.
            if (engine::GameObject* kept = LiveKept(name); kept && kept != ui->gameObject()) {
                DestroyUI(ui);
                MJDebug::Log(kCreateFailed, {name});
                return;
            }
            KeepAcrossLoads(ui, name);
            if (onLoaded) onLoaded(ui);
        },
        param, 1);
}

void UIManager::CreateDontDestroyUI(const std::string& name, UILoadDelegate onLoaded, const engine::Value& param) {
    createDontDestroyUI(name, std::move(onLoaded), param);
}

void UIManager::RemoveDontDestroyUI(const std::string& name) {
    auto it = _dotDestroyOnLoadUIs.find(name);
    if (it == _dotDestroyOnLoadUIs.end()) return;
    engine::Ref<engine::GameObject> go = it->second;
    // The record goes before the object, so code that runs during the destruction finds no kept
    // window of this name.
    _dotDestroyOnLoadUIs.erase(it);
    if (go) engine::Destroy(go.get());
}

engine::GameObject* UIManager::GetDotDestroySceneObject(const std::string& name) { return LiveKept(name); }

// ---- show, close, out, remove ----

UIBase* UIManager::ShowUI(UIBase* ui) {
    if (!ui) return nullptr;
    // A window is in at most one of the two maps, so it leaves the hidden one before AddUIList
    // files it as open.
    RemoveHideUIList(ui);
    if (LayerManager) LayerManager->OnUIOpen(ui);
    AddUIList(ui);
    if (StackManager) StackManager->OnUIOpen(ui);
    ui->Show();
    DisPatchUIState(ui, true);
    // Comes last because the backdrop walk reads the stacks and the depth orders, which the stack
    // and layer companions have updated above.
    if (BgManager) BgManager->OnUIOpen(ui);
    return ui;
}

namespace {
template <class Leave>
void CloseSteps(UIBase* ui, Leave&& leave) {
    // A window marked as destroyed is refused, so it cannot get into the hidden cache and be
    // handed out again.
    if (!ui || ui->isDestroy) return;
    UIManager::RemoveUIFromOpenList(ui);
    // A kept window stays out of the cache: a scene change destroys what is cached.
    if (LiveKept(ui->UIName()) != ui->gameObject()) UIManager::AddHideUIList(ui);
    if (UIManager::LayerManager) UIManager::LayerManager->OnUIClose(ui);
    // The stacks are static and exist without the companion, so the window has to leave them in
    // either case.
    if (UIManager::StackManager) UIManager::StackManager->OnUIClose(ui);
    else UIStackManager::RemoveWindow(ui);
    // Must come before the window leaves the screen: DisPatchUIState drops a closing report for a
    // window that is no longer shown.
    UIManager::DisPatchUIState(ui, false);
    leave(ui);
    // Runs after the stack has lost the window; otherwise its backdrop would be shown again.
    if (UIManager::BgManager) UIManager::BgManager->OnUIClose(ui);
}
}  // namespace

void UIManager::CloseUI(UIBase* ui) {
    CloseSteps(ui, [](UIBase* w) { w->Hide(); });
}

void UIManager::OutUI(UIBase* ui) {
    // Although it stays active, the window is filed as hidden like a closed one, so the next open
    // of that name reuses it.
    CloseSteps(ui, [](UIBase* w) { w->Out(); });
}

void UIManager::CloseUI(const engine::LuaRef& table) {
    if (!table) return;
    CloseUI(table.GetValue("ref").As<UIBase>());
}

void UIManager::RemoveUI(UIBase* ui) {
    // Takes the window out of both maps, the stack and the layer list, then refreshes the
    // backdrops. It neither hides nor destroys the window.
    if (!ui) return;
    // A hidden window was reported closed when it left the screen; an out one is still active,
    // and must not be reported a second time.
    const bool wasHidden = Erase(_hideUIs, ui);
    RemoveUIFromOpenList(ui);
    if (StackManager) StackManager->OnUIClose(ui);
    else UIStackManager::RemoveWindow(ui);
    if (LayerManager) LayerManager->OnUIClose(ui);
    if (BgManager) BgManager->OnUIClose(ui);
    if (!wasHidden) DisPatchUIState(ui, false);
}

void UIManager::DisPatchUIState(UIBase* ui, bool shown) {
    if (!ui || ui->uiType == UIType::ItemUI) return;
    // Only closing is tested: a window that is not shown has nothing to report, which keeps a
    // second close from sending the event again.
    if (!shown && !ui->IsShow()) return;
    const engine::Args args{engine::Value(shown), engine::Value(ui)};
    Notification::Trigger(Events::EVENT_WINDOW_STATE_CHANGE, args);
    // Scripts get the same event and arguments, after the native listeners.
    if (const auto& dispatch = WindowScriptsHook::Get().dispatchEvent) dispatch(Events::EVENT_WINDOW_STATE_CHANGE, args);
}

void UIManager::AddUIList(UIBase* ui) {
    if (ui) Append(_openUIs, ui);
}
void UIManager::RemoveUIFromOpenList(UIBase* ui) {
    if (ui) Erase(_openUIs, ui);
}
void UIManager::AddHideUIList(UIBase* ui) {
    if (ui) Append(_hideUIs, ui);
}
void UIManager::RemoveHideUIList(UIBase* ui) {
    if (ui) Erase(_hideUIs, ui);
}

// ---- destroying ----

void UIManager::DestroyUI(UIBase* ui) {
    if (ui) ui->DestroyUI();
}

void UIManager::DestroyUI(const engine::LuaRef& table) {
    if (!table) return;
    DestroyUI(table.GetValue("ref").As<UIBase>());
}

// ---- by name, by type, in bulk ----

void UIManager::CloseUI(const std::string& name, bool isAll) {
    if (!isAll) {
        // One call does both: it lowers the count of pending loads by one and closes the first
        // open window. With one window open and one loading, both are gone afterwards.
        RemoveAsyncTags(name);
        CloseUI(FirstLive(_openUIs, name));
        return;
    }
    LastToFirst(ListOf(_openUIs, name), [](UIBase* ui) { CloseUI(ui); });
    // With the count at 0, loads of this name that are still under way are discarded when they
    // arrive.
    if (auto it = _OpenAsynUITag.find(name); it != _OpenAsynUITag.end() && it->second > 0) it->second = 0;
}

void UIManager::DestroyUI(const std::string& name, bool isAll) {
    if (!isAll) {
        RemoveAsyncTags(name);
        UIBase* ui = FirstLive(_openUIs, name);
        // Only when no window of that name is open is a hidden one destroyed instead.
        DestroyUI(ui ? ui : FirstLive(_hideUIs, name));
        return;
    }
    LastToFirst(ListOf(_openUIs, name), [](UIBase* ui) { DestroyUI(ui); });
    LastToFirst(ListOf(_hideUIs, name), [](UIBase* ui) { DestroyUI(ui); });
    if (auto it = _OpenAsynUITag.find(name); it != _OpenAsynUITag.end() && it->second > 0) it->second = 0;
}

void UIManager::CloseAllUI(const std::string& keepNames) {
    // Pending loads of all names are dropped here, including those in keepNames, which protects
    // only windows already open.
    _OpenAsynUITag.clear();
    const std::vector<std::string> keep = SplitNames(keepNames);
    // List cells first, then every window, each pass over the lists as they stand then.
    for (bool itemsOnly : {true, false}) {
        const UIMap open = _openUIs;
        for (const auto& [name, list] : open) {
            if (std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
            LastToFirst(list, [itemsOnly](UIBase* ui) {
                if (!itemsOnly || ui->uiType == UIType::ItemUI) CloseUI(ui);
            });
        }
    }
}

namespace {
template <class Fn>
void ForType(UIType type, Fn&& fn) {
    if (!UIManager::LayerManager) return;
    auto& lists = UIManager::LayerManager->GetUIs();
    auto it = lists.find(type);
    if (it == lists.end()) return;
    // Works on a copy, because closing or destroying a window removes it from the list being
    // walked.
    LastToFirst(UILayerManager::UIList(it->second), fn);
}
}  // namespace

void UIManager::CloseUIByType(UIType type) {
    ForType(type, [](UIBase* ui) { CloseUI(ui); });
}

void UIManager::DestroyUIByType(UIType type) {
    ForType(type, [](UIBase* ui) { DestroyUI(ui); });
}

void UIManager::CloseLastUI(UIType type) {
    if (type != UIType::ItemUI && StackManager) StackManager->CloseLastUIWindow(type);
}

UIBase* UIManager::GetLastUI(UIType type) { return StackManager ? StackManager->GetLastUI(type) : nullptr; }

std::string UIManager::GetFromScene() {
    // A pop-up counts before a normal window; with neither open the result is empty.
    if (UIBase* ui = GetLastUI(UIType::PopUpUI)) return ui->UIName();
    if (UIBase* ui = GetLastUI(UIType::NormalUI)) return ui->UIName();
    return {};
}

UIBase* UIManager::GetOpenUI(const std::string& name) { return FirstLive(_openUIs, name); }
UIBase* UIManager::GetHideUI(const std::string& name) { return FirstLive(_hideUIs, name); }
bool UIManager::IsExitUI(const std::string& name) { return GetOpenUI(name) || GetHideUI(name); }

void UIManager::AddToAsyncTags(const std::string& name) { ++_OpenAsynUITag[name]; }

void UIManager::RemoveAsyncTags(const std::string& name) {
    auto it = _OpenAsynUITag.find(name);
    // Stops at 0: a negative count left by a close with nothing pending would make the next open's
    // window be discarded on arrival.
    if (it != _OpenAsynUITag.end() && it->second > 0) --it->second;
}

int UIManager::GetOpenAsyncTagCount(const std::string& name) {
    auto it = _OpenAsynUITag.find(name);
    return it == _OpenAsynUITag.end() ? 0 : it->second;
}

namespace {
void DestroyEvery(UIManager::UIMap& map) {
    // Destroying a window can change the map, so the walk uses a copy. Clearing afterwards removes
    // the references that are left, together with their identities.
    const UIManager::UIMap copy = map;
    for (const auto& [name, list] : copy) LastToFirst(list, [](UIBase* ui) { UIManager::DestroyUI(ui); });
    ClearMap(map);
}
}  // namespace

void UIManager::DestroyAllOpenUI() { DestroyEvery(_openUIs); }
void UIManager::DestroyAllHideUI() { DestroyEvery(_hideUIs); }

void UIManager::DestroyAllUI() {
    // Cleared first, so a load that finishes later does not bring a window back.
    _OpenAsynUITag.clear();
    DestroyAllOpenUI();
    DestroyAllHideUI();
}

void UIManager::DestroyDDstryUI() {
    // The walk uses a copy, so code that runs during a destruction may change the record.
    const auto kept = _dotDestroyOnLoadUIs;
    for (const auto& [name, go] : kept)
        if (go) engine::Destroy(go.get());
    _dotDestroyOnLoadUIs.clear();
}

// ---- templates the caller holds ----

UIBase* UIManager::InstantiateUI(UIBase* prefab, const engine::Value& param, bool keep) {
    if (!prefab) return nullptr;
    const std::string name = prefab->UIName();
    // Checked before showing: a refused instance must not be left shown and in no list.
    if (keep && LiveKept(name))
        throw std::logic_error("UIManager: a window named '" + name + "' is already kept across scene loads");
    // A hidden window of the same name is reused before the template is copied. Unlike Arrive,
    // this does not attach the window to a canvas; placing it is left to the caller.
    UIBase* ui = FirstLive(_hideUIs, name);
    if (!ui) ui = WindowOf(engine::Instantiate(*prefab->gameObject()));
    if (!ui) return nullptr;
    ShowUI(ui);
    if (keep) KeepAcrossLoads(ui, name);
    if (!param.isNil()) ui->SetParam(param);
    // The window was already filed under its own name by ShowUI; this gives the object the same
    // clean name, without the suffix a copy carries.
    ui->gameObject()->SetName(name);
    return ui;
}

UIBase* UIManager::GetScrollItem(UIBase* prefab) {
    if (!prefab) return nullptr;
    const std::string name = prefab->UIName();
    UIBase* ui = FirstLive(_hideUIs, name);
    if (!ui) ui = WindowOf(engine::Instantiate(*prefab->gameObject()));
    if (!ui) return nullptr;
    // Closing puts the cell into the hidden cache. Until it is shown, another call with the same
    // template returns the same cell, so the caller has to show each one before asking for the
    // next.
    CloseUI(ui);
    ui->gameObject()->SetName(name);
    return ui;
}

bool UIManager::CreateModel(const std::string& path, RoleDelegate onLoaded, const engine::Value&) {
    const auto& assets = WindowAssetsHook::Get();
    if (!assets.loadPrefabAsync) return false;
    // Shared with the callback, which may run after this function has returned. The result is
    // therefore true only when the load succeeded before loadPrefabAsync came back.
    auto done = std::make_shared<bool>(false);
    assets.loadPrefabAsync(path, [done, onLoaded = std::move(onLoaded)](engine::GameObject* instance,
                                                                         const WindowAssetsHook::Handle& handle) {
        if (!handle) return;
        if (onLoaded) onLoaded(instance);
        *done = true;
    });
    return *done;
}

// ---- canvases ----

void UIManager::SetUIParent(UIBase* ui) {
    UIManager* m = _instance.get();
    // ItemUI cells stay under the parent their caller chose.
    if (!m || !ui || ui->uiType == UIType::ItemUI || !LayerManager) return;
    engine::Transform* t = ui->transform();
    const engine::Vector3 scale = t->localScale();
    const engine::Vector3 position = t->localPosition();
    UILayerManager::UICameraData* data = LayerManager->GetUICameraDataByKey(ui->CameraKey);
    // UICanvasListen destroys canvases that stay empty, so a record may point to one that is gone
    // or about to go; it then counts as missing. The record is looked up again after AddCanvas has
    // written it.
    if (!data || !data->root || data->root->destroyScheduled()) {
        m->AddCanvas(ui->CameraKey);
        data = LayerManager->GetUICameraDataByKey(ui->CameraKey);
    }
    if (!data || !data->root) return;
    t->SetParent(data->root->transform(), false);
    t->set_localScale(scale);
    t->set_localPosition(position);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->Stretch();
    auto* depth = ui->GetComponent<UIDepth>();
    if (!depth) depth = ui->gameObject()->AddComponent<UIDepth>();
    if (depth) {
        // Copied before the first SetOrder, so the window's children and its depth get the right
        // offsets at once.
        depth->distance = ui->distance;
        depth->offOrder = ui->offOrder;
    }
}

void UIManager::AddCanvas(int cameraKey) {
    const std::string key = std::to_string(cameraKey);
    engine::GameObject* root = _uiCanvas.get();
    engine::GameObject* canvasObject = nullptr;
    if (root) {
        // A canvas already scheduled for destruction is not reused, or the new window would
        // disappear with it.
        if (engine::Transform* t = root->transform()->Find("UICanvas" + key); t && !t->gameObject()->destroyScheduled())
            canvasObject = t->gameObject();
    } else if (cameraKey == 1) {
        // Without a scene root, the manager's own object serves as canvas 1.
        canvasObject = gameObject();
    }
    if (!canvasObject) {
        canvasObject = engine::CreateUIObject("UICanvas" + key, root ? root->transform() : nullptr);
        // Only a canvas made here gets the listener that removes it when empty; one found above is
        // given none.
        canvasObject->AddComponent<UICanvasListen>();
        canvasObject->transform()->set_localPosition(engine::Vector3::zero());
        canvasObject->transform()->set_localScale(engine::Vector3::one());
    }
    engine::Camera* camera = nullptr;
    if (root)
        if (engine::Transform* c = root->transform()->Find("UICamera" + key)) camera = c->gameObject()->GetComponent<engine::Camera>();
    auto* canvas = canvasObject->GetComponent<engine::Canvas>();
    if (!canvas) {
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
        canvas->set_worldCamera(camera);
        // UICanvasListen switched the camera off together with the previous canvas of this key, so
        // a new canvas has to switch it on again.
        if (camera) camera->gameObject()->SetActive(true);
    }
    if (!canvasObject->GetComponent<engine::GraphicRaycaster>()) canvasObject->AddComponent<engine::GraphicRaycaster>();
    if (!canvasObject->GetComponent<MCanvasScaler>()) canvasObject->AddComponent<MCanvasScaler>();
    canvas->overrideSorting = true;
    if (LayerManager) LayerManager->AddUICameraDataByKey(cameraKey, {cameraKey, canvasObject, camera});
}

void UIManager::RemoveUICameraDataByKey(int cameraKey) {
    if (LayerManager) LayerManager->RemoveUICameraDataByKey(cameraKey);
}

// ---- release ----

void UIManager::Destroy() {
    DestroyAllHideUI();
    _uiCanvas.reset();
    // Removes the manager component; OnDestroy later clears the companions. Open windows are not
    // destroyed here, which is why ReleaseAllMJUIs deals with them first.
    engine::Destroy(this);
    // Cleared at once rather than left to OnDestroy, so that Instance can make a new manager
    // straight away.
    if (_instance.get() == this) _instance.reset();
}

void UIManager::ReleaseAllMJUIs() {
    DestroyAllUI();
    DestroyDDstryUI();
    Destroy();
}

void UIManager::Clear() {
    DestroyDDstryUI();
    UIConfig.clear();
    // Emptying this table also lets RegisterUIPath load everything afresh, since it tests this
    // one.
    LuaScriptConfigs.clear();
}

void UIManager::printAllUIs() {
    MJDebug::LogError("========== windows ==========");
    // The numbers are list sizes, so they include references whose window is already gone.
    for (const auto& [name, list] : _openUIs) MJDebug::LogError("open   {0} x{1}", {name, int64_t(list.size())});
    for (const auto& [name, list] : _hideUIs) MJDebug::LogError("hidden {0} x{1}", {name, int64_t(list.size())});
    for (const auto& [name, go] : _dotDestroyOnLoadUIs)
        MJDebug::LogError("kept   {0} -> {1}", {name, go ? go->name() : std::string("(destroyed)")});
    MJDebug::LogError("========== end of windows ==========");
}

}  // namespace framework
