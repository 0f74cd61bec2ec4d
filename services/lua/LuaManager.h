#pragma once
// The client's one Lua state: it picks the script loader (package mode reads the hall package,
// directory mode the Lua folders), opens lua-cjson and LuaSocket's native parts, publishes the
// client's bindings, runs the first script and keeps the window lifecycle functions the Lua
// window base calls. Once the scripts have started it hands the windows their window table,
// steps and bind function (WindowScriptsHook); Close takes them back, disposes the state and
// every reference into it; InitLuaManager may then start again on the same instance. Main
// thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/hooks/WindowScriptsHook.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"

namespace engine {
class LuaScriptLoader;
class MonoBehaviour;
}  // namespace engine

namespace services {

class LuaManager : public framework::Singleton<LuaManager> {
public:
    ~LuaManager() override;

    // null before the first start and after Close.
    std::unique_ptr<engine::LuaState> lua;
    engine::Ref<engine::Object> behaviour;
    std::shared_ptr<engine::LuaScriptLoader> loader;

    static inline engine::LuaRef funcAwake;
    static inline engine::LuaRef funcStart;
    static inline engine::LuaRef funcEnable;
    static inline engine::LuaRef funcUpdate;
    static inline engine::LuaRef funcDisable;
    static inline engine::LuaRef funcDestroy;
    static inline engine::LuaRef funcSetParam;
    static inline engine::LuaRef funcFixUpdate;

    // The full start: loader, state, native modules, bindings, routines on mb, findpath as a
    // search folder, then "Classloader.lua" (isbuild) or StartMain. Throws (LuaError or the
    // loader's error) when a step fails; the state is then closed again.
    void InitLuaManager(engine::MonoBehaviour* mb, const std::string& findpath, bool isbuild);
    // Runs "LuaInit.lua" and fetches the eight "LuaUIManager.*" functions (missing ones null).
    void StartMain();
    // Forgets the eight functions and runs StartMain again on the same state.
    void StartLua();
    void DoFile(const std::string& fileName);
    // Calls a global function (dots walk tables); null when there is none (or no state).
    std::unique_ptr<engine::Args> CallFunction(const std::string& funcName, const engine::Args& args);
    void LuaGC();
    // The scripts' bind function with the window, its Lua class, its serialised data and
    // objects; the table it answers. Throws std::logic_error when the scripts define no bind.
    engine::LuaRef BindLua(const engine::Value& window, const std::string& luaClass, const engine::Value& serializeData,
                           const engine::Value& serializeObjects);
    // "System.IsIEnumerator"(table). Throws std::logic_error when the scripts do not define it.
    bool IsLuaIEnumerator(const engine::LuaRef& table);
    // "Interface/HallInterface".getAddPlayMode(module).
    std::string GetAddPlayMode();
    void Close();

    // The scripts' window table "LuaUIConfig" (name -> {template path, script path}), entries by
    // name; nullopt when there is no state or no such table.
    std::optional<std::vector<framework::WindowScriptsHook::ConfigEntry>> LuaUIConfig();
    // The cached "LuaUIManager.<name>" function of a window step; empty for any other name.
    static engine::LuaRef WindowFunction(std::string_view name);

    // The bindings table: the scripts' bind function is its field "bind".
    static constexpr const char* kBindingsTable = "engine";

private:
    engine::LuaState& State();
    void ClearLifecycle();
    // Hands the window table, the window steps and the bind function to the windows
    // (WindowScriptsHook), once the scripts have started.
    void InstallWindowScripts();
    engine::LuaRef bindFn_;
    engine::LuaRef isIEnumeratorFn_;
};

}  // namespace services
