#pragma once
// What the windows need of the hall's Lua host, which lives in the services layer: the host
// installs these when its scripts have started, and takes them back when it closes. Every entry
// may be empty (no host, or a host without that piece); callers then do nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"

namespace framework {

class WindowScriptsHook {
public:
    // One entry of the scripts' window table "LuaUIConfig": name -> {template path, script path}.
    struct ConfigEntry {
        std::string name;
        engine::Value templatePath;
        engine::Value scriptPath;
    };

    struct Scripts {
        // The entries of "LuaUIConfig"; nullopt when the scripts define no such table.
        std::function<std::optional<std::vector<ConfigEntry>>()> luaUIConfig;
        // The host's cached "LuaUIManager.<name>" function ("Awake", "OnEnable", "Start",
        // "OnDisable", "OnDestroy", "SetParam"); an invalid ref when the scripts define none.
        std::function<engine::LuaRef(std::string_view name)> windowFunction;
        // The scripts' bind function: the instance table of a Lua class for a window. Throws when
        // the scripts define no bind function.
        std::function<engine::LuaRef(const engine::Value& window, const std::string& luaClass,
                                     const engine::Value& serializeData, const engine::Value& serializeObjects)>
            bindLua;
        // Passes an event to the scripts' event dispatch (event type, then the arguments).
        std::function<void(const std::string& eventType, const engine::Args& args)> dispatchEvent;
    };

    static void Install(Scripts scripts);
    // Replaces only the event dispatch (installed by the callbacks module, which starts later).
    static void InstallDispatch(std::function<void(const std::string&, const engine::Args&)> dispatch);
    static const Scripts& Get();
    static void Reset();
};

}  // namespace framework
