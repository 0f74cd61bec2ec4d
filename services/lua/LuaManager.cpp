#include "services/lua/LuaManager.h"

#include <stdexcept>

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
        loader->SetLuaBundle();
        engine::OpenCjson(*lua);
        LuaConst::openLuaSocket = true;
        engine::PreloadLuaSocket(*lua);
        PublishLuaBindings(*lua);
        lua->SetRoutineHost(mb);
        engine::OpenLuaRoutines(*lua);
        loader->AddSearchPath(findpath);
        if (isbuild) DoFile("Classloader.lua");
        else StartMain();
    } catch (...) {
        Close();
        throw;
    }
}

void LuaManager::StartMain() {
    DoFile("LuaInit.lua");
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
    for (auto* f : {&funcAwake, &funcStart, &funcEnable, &funcUpdate, &funcDisable, &funcDestroy, &funcSetParam, &funcFixUpdate})
        f->reset();
}

void LuaManager::StartLua() {
    ClearLifecycle();
    StartMain();
}

void LuaManager::DoFile(const std::string& fileName) {
    auto& s = State();
    engine::LuaScriptLoader::DoFile(s, *loader, fileName);
}

std::unique_ptr<engine::Args> LuaManager::CallFunction(const std::string& funcName, const engine::Args& args) {
    if (!lua) return nullptr;
    engine::LuaRef fn = lua->Global(funcName);
    if (!fn) return nullptr;
    auto results = std::make_unique<engine::Args>(fn.Call(args));
    return results;
}

void LuaManager::LuaGC() {
    if (lua) lua->Collect();
}

engine::LuaRef LuaManager::BindLua(const engine::Value& window, const std::string& luaClass,
                                   const engine::Value& serializeData, const engine::Value& serializeObjects) {
    if (!bindFn_) bindFn_ = State().Global(std::string(kBindingsTable) + ".bind");
    if (!bindFn_) throw std::logic_error(std::string("lua: the scripts define no ") + kBindingsTable + ".bind");
    auto r = bindFn_.Call({window, luaClass, serializeData, serializeObjects});
    return r.empty() ? engine::LuaRef() : engine::LuaRef::FromValue(r[0]);
}

bool LuaManager::IsLuaIEnumerator(const engine::LuaRef& table) {
    if (!isIEnumeratorFn_) isIEnumeratorFn_ = State().Global("System.IsIEnumerator");
    if (!isIEnumeratorFn_) throw std::logic_error("lua: the scripts define no System.IsIEnumerator");
    auto r = isIEnumeratorFn_.Call({table.ToValue()});
    return !r.empty() && r[0].isBool() && r[0].AsBool();
}

std::string LuaManager::GetAddPlayMode() {
    engine::Value module = State().Require("Interface/HallInterface");
    engine::LuaRef table = engine::LuaRef::FromValue(module);
    if (!table.isTable()) throw std::logic_error("lua: Interface/HallInterface is not a table");
    engine::LuaRef fn = table.Get("getAddPlayMode");
    if (!fn) throw std::logic_error("lua: Interface/HallInterface has no getAddPlayMode");
    auto r = fn.Call({module});
    return r.empty() ? std::string() : r[0].ToString();
}

void LuaManager::Close() {
    // The state first: every reference into it reads dead from here on.
    lua.reset();
    bindFn_.reset();
    isIEnumeratorFn_.reset();
    ClearLifecycle();
    LuaIEnumerator::ClearAll();
}

}  // namespace services
