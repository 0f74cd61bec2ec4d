/*
 * InitLuaManager closes the previous state, picks a loader by play mode, builds a new state with
 * its native modules and bindings, runs the first script and then installs the window callbacks.
 * The eight window functions are static, while bindFn_ and isIEnumeratorFn_ are looked up on first
 * use; they refer into the one state, so Close drops them together with it. Windows reach back
 * through the lambdas of InstallWindowScripts, which lead to LuaUIConfig, WindowFunction and
 * BindLua.
 */
#include "services/lua/LuaManager.h"

#include <algorithm>
#include <stdexcept>

#include "framework/hooks/WindowScriptsHook.h"
#include "services/hooks/LuaBindingsHook.h"
#include "framework/windows/BridgeUIBase.h"
#include "platform/core/Debug.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaNativeModules.h"
#include "platform/lua/LuaRoutine.h"
#include "platform/lua/LuaScriptLoader.h"
#include "platform/lua/LuaState.h"
#include "services/config/Configs.h"
#include "services/lua/LuaBindings.h"
#include "services/lua/LuaConst.h"
#include "services/lua/LuaIEnumerator.h"
#include "services/lua/LuaLoader.h"
#include "services/lua/LuaResLoader.h"
#include "services/lua/LuaScriptSource.h"
#include "services/lua/PackageScriptSource.h"

namespace services {

// Members are destroyed in reverse order of declaration, so without this reset the state would go
// after bindFn_ and isIEnumeratorFn_, the opposite of the order Close keeps.
LuaManager::~LuaManager() { lua.reset(); }

engine::LuaState& LuaManager::State() {
    if (!lua) throw std::logic_error("lua: the Lua state is not started");
    return *lua;
}

void LuaManager::InitLuaManager(engine::MonoBehaviour* mb, const std::string& findpath, bool isbuild) {
    engine::Debug::LogWarning("lua InitLuaManager");
    Close();
    behaviour = engine::Ref<engine::Object>(mb);
    try {
        if (Configs::PlayMode() != EPlayMode::EditorSimulateMode) {
            // An installed source wins over the hall package; it is read once per start, so a
            // later Install takes effect at the next InitLuaManager.
            auto source = LuaScriptSource::Installed();
            if (!source) source = std::make_shared<PackageScriptSource>();
            loader = std::make_shared<LuaLoader>(std::move(source));
        }
        else loader = std::make_shared<LuaResLoader>();
        lua = std::make_unique<engine::LuaState>();
        if (!loader->beZip()) {
            loader->AddSearchPath(LuaConst::luaDir());
            loader->AddSearchPath(LuaConst::toluaDir());
        }
        engine::LuaScriptLoader::Install(*lua, loader);
        // Package mode fills its key table here, so it must come before the first DoFile; a
        // duplicate key stops the start before any script has run.
        loader->SetLuaBundle();
        engine::OpenCjson(*lua);
        LuaConst::openLuaSocket = true;
        engine::PreloadLuaSocket(*lua);
        // The bindings go in before the first script, which may use them while it loads.
        PublishLuaBindings(*lua);
        LuaBindingsHook::PublishAll(*lua);
        lua->SetRoutineHost(mb);
        engine::OpenLuaRoutines(*lua);
        loader->AddSearchPath(findpath);
        // With isbuild the eight window functions stay empty after Classloader.lua unless
        // StartMain or StartLua runs as well.
        if (isbuild) DoFile("Classloader.lua");
        else StartMain();
        InstallWindowScripts();
    } catch (...) {
        // Drops the half-built state, so a failed start leaves lua null and no cached references.
        Close();
        throw;
    }
}

void LuaManager::StartMain() {
    DoFile("LuaInit.lua");
    // The lookups follow DoFile because LuaInit.lua has to define LuaUIManager first.
    auto& s = State();
    funcAwake = s.Global("LuaUIManager.Awake");
    funcEnable = s.Global("LuaUIManager.OnEnable");
    funcStart = s.Global("LuaUIManager.Start");
    funcUpdate = s.Global("LuaUIManager.Update");
    funcFixUpdate = s.Global("LuaUIManager.FixedUpdate");
    funcDisable = s.Global("LuaUIManager.OnDisable");
    funcDestroy = s.Global("LuaUIManager.OnDestroy");
    funcSetParam = s.Global("LuaUIManager.SetParam");
}

void LuaManager::ClearLifecycle() {
    // A new static window function must be added to this list too, or it would keep its reference
    // after Close.
    for (auto* f : {&funcAwake, &funcStart, &funcEnable, &funcUpdate, &funcDisable, &funcDestroy, &funcSetParam, &funcFixUpdate})
        f->reset();
}

void LuaManager::StartLua() {
    // Cleared first, so that if LuaInit.lua throws, no function from the earlier run stays cached.
    ClearLifecycle();
    StartMain();
    InstallWindowScripts();
}

namespace {

// The array the scripts' bind function gets for a bridged window's objects (nil when it has none).
engine::Value ObjectArray(engine::LuaState& lua, const std::vector<engine::Ref<engine::Object>>& objects) {
    if (objects.empty()) return {};
    engine::Args items;
    items.reserve(objects.size());
    for (const auto& o : objects) items.emplace_back(o);
    return lua.NewArray(items).ToValue();
}

}  // namespace

std::optional<std::vector<framework::WindowScriptsHook::ConfigEntry>> LuaManager::LuaUIConfig() {
    if (!lua) return std::nullopt;
    engine::LuaRef config = lua->Global("LuaUIConfig");
    if (!config.isTable()) return std::nullopt;
    std::vector<framework::WindowScriptsHook::ConfigEntry> entries;
    config.ForEach([&entries](const engine::Value& key, const engine::Value& value) {
        // Only text keys name windows; anything else in the table is not a window entry.
        if (!key.isString()) return;
        framework::WindowScriptsHook::ConfigEntry e;
        e.name = key.AsString();
        // Lua arrays count from 1: item 1 is the template path and item 2 the script path. An
        // entry whose value is not a table is still listed by name, with its paths left unset.
        if (engine::LuaRef paths = engine::LuaRef::FromValue(value); paths.isTable()) {
            e.templatePath = paths.ItemValue(1);
            e.scriptPath = paths.ItemValue(2);
        }
        entries.push_back(std::move(e));
    });
    // A Lua table has no order of its own: by name, so a duplicate is always found the same way.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

engine::LuaRef LuaManager::WindowFunction(std::string_view name) {
    // Update and FixedUpdate are not in this table, so asking for them gives an empty reference.
    const std::pair<std::string_view, engine::LuaRef*> functions[] = {
        {"Awake", &funcAwake},         {"OnEnable", &funcEnable},   {"Start", &funcStart},
        {"OnDisable", &funcDisable},   {"OnDestroy", &funcDestroy}, {"SetParam", &funcSetParam},
    };
    for (const auto& [n, f] : functions)
        if (n == name) return *f;
    return {};
}

void LuaManager::InstallWindowScripts() {
    framework::WindowScriptsHook::Scripts scripts;
    // The callbacks ask Instance() on each call instead of capturing this manager.
    scripts.luaUIConfig = [] { return Instance()->LuaUIConfig(); };
    scripts.windowFunction = [](std::string_view name) { return WindowFunction(name); };
    scripts.bindLua = [](const engine::Value& window, const std::string& luaClass, const engine::Value& serializeData,
                         const engine::Value& serializeObjects) {
        auto& self = *Instance();
        engine::Value objects = serializeObjects;
        // Objects passed by the caller win. With nil, a BridgeUIBase window supplies its own
        // SerializeObjects, and any other window passes nil on to the scripts.
        if (objects.isNil())
            if (auto* bridged = window.As<framework::BridgeUIBase>())
                objects = ObjectArray(self.State(), bridged->SerializeObjects);
        return self.BindLua(window, luaClass, serializeData, objects);
    };
    framework::WindowScriptsHook::Install(std::move(scripts));
}

void LuaManager::DoFile(const std::string& fileName) {
    auto& s = State();
    engine::LuaScriptLoader::DoFile(s, *loader, fileName);
}

std::unique_ptr<engine::Args> LuaManager::CallFunction(const std::string& funcName, const engine::Args& args) {
    if (!lua) return nullptr;
    engine::LuaRef fn = lua->Global(funcName);
    if (!fn) return nullptr;
    // A function that returns nothing gives an empty Args, which callers can tell from the null of
    // a missing function.
    auto results = std::make_unique<engine::Args>(fn.Call(args));
    return results;
}

void LuaManager::LuaGC() {
    if (lua) lua->Collect();
}

engine::LuaRef LuaManager::BindLua(const engine::Value& window, const std::string& luaClass,
                                   const engine::Value& serializeData, const engine::Value& serializeObjects) {
    // Looked up as "engine.bind" on first use, when the scripts have had their chance to define
    // it, then kept until Close.
    if (!bindFn_) bindFn_ = State().Global(std::string(kBindingsTable) + ".bind");
    if (!bindFn_) throw std::logic_error(std::string("lua: the scripts define no ") + kBindingsTable + ".bind");
    auto r = bindFn_.Call({window, luaClass, serializeData, serializeObjects});
    return r.empty() ? engine::LuaRef() : engine::LuaRef::FromValue(r[0]);
}

bool LuaManager::IsLuaIEnumerator(const engine::LuaRef& table) {
    if (!isIEnumeratorFn_) isIEnumeratorFn_ = State().Global("System.IsIEnumerator");
    if (!isIEnumeratorFn_) throw std::logic_error("lua: the scripts define no System.IsIEnumerator");
    auto r = isIEnumeratorFn_.Call({table.ToValue()});
    // Only a boolean true counts; a result of 1 or a string gives false, although Lua would treat
    // it as true.
    return !r.empty() && r[0].isBool() && r[0].AsBool();
}

std::string LuaManager::GetAddPlayMode() {
    engine::Value module = State().Require("Interface/HallInterface");
    engine::LuaRef table = engine::LuaRef::FromValue(module);
    if (!table.isTable()) throw std::logic_error("lua: Interface/HallInterface is not a table");
    engine::LuaRef fn = table.Get("getAddPlayMode");
    if (!fn) throw std::logic_error("lua: Interface/HallInterface has no getAddPlayMode");
    // The module is passed as self, as the Lua call module:getAddPlayMode() would do.
    auto r = fn.Call({module});
    return r.empty() ? std::string() : r[0].ToString();
}

void LuaManager::Close() {
    // Windows made from now on find no scripts; the event dispatch goes with them.
    framework::WindowScriptsHook::Reset();
    // The state first: every reference into it reads dead from here on.
    lua.reset();
    // These belong to the old state; left set, they would keep the next state from looking up its
    // own functions. The loader and behaviour stay until the next start replaces them.
    bindFn_.reset();
    isIEnumeratorFn_.reset();
    ClearLifecycle();
    // The map is keyed by table address, which a table of a new state could have again.
    LuaIEnumerator::ClearAll();
}

}  // namespace services
