/*
 * Forwards the window's steps to script functions, fetched by step name through WindowScriptsHook
 * at each call, with the window as first argument and any extra arguments after it.
 */
#include "framework/windows/LuaUIBase.h"

#include "framework/hooks/WindowScriptsHook.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/UIManager.h"

namespace framework {

void LuaUIBase::CallScripts(std::string_view step, const engine::Args& extra) {
    const auto& lookup = WindowScriptsHook::Get().windowFunction;
    if (!lookup) return;
    engine::LuaRef fn = lookup(step);
    if (!fn) return;
    engine::Args args;
    args.reserve(extra.size() + 1);
    args.emplace_back(this);
    args.insert(args.end(), extra.begin(), extra.end());
    fn.Call(args);
}

void LuaUIBase::Awake() {
    UIBase::Awake();
    const std::string name = UIName();
    auto it = UIManager::LuaScriptConfigs.find(name);
    // Set before the scripts' Awake runs, so that function can already read the path. An entry
    // without a value counts as missing.
    if (it != UIManager::LuaScriptConfigs.end() && it->second) luaScriptPath = *it->second;
    else MJDebug::LogWarning("LuaUIBase [{0}]: no script path; a Lua window is registered under its template's file name",
                             {name});
    CallScripts("Awake");
}

void LuaUIBase::OnEnable() { CallScripts("OnEnable"); }
void LuaUIBase::Start() { CallScripts("Start"); }
void LuaUIBase::OnDisable() { CallScripts("OnDisable"); }

// The base step goes first, so the window's sequences are killed and UIManager::RemoveUI has been
// called before the scripts hear of the destruction.
void LuaUIBase::OnDestroy() {
    UIBase::OnDestroy();
    CallScripts("OnDestroy");
}

void LuaUIBase::SetParam(const engine::Value& param) { CallScripts("SetParam", {param}); }

}  // namespace framework
