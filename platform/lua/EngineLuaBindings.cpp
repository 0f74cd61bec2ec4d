/*
 * Publishes the log and clock functions to one Lua state; the clock entries are functions, so
 * scripts get the current value on each call, as a double for time and a 64-bit integer for
 * frameCount.
 */
#include "platform/lua/EngineLuaBindings.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaBind.h"

namespace engine {

void PublishEngineLuaBindings(LuaState& lua) {
    LuaFunction(lua, "engine.Debug.Log", [](const std::string& s) { Debug::Log(s); });
    LuaFunction(lua, "engine.Debug.LogWarning", [](const std::string& s) { Debug::LogWarning(s); });
    LuaFunction(lua, "engine.Debug.LogError", [](const std::string& s) { Debug::LogError(s); });
    LuaFunction(lua, "engine.Time.time", [] { return static_cast<double>(Time::time()); });
    LuaFunction(lua, "engine.Time.frameCount", [] { return static_cast<int64_t>(Time::frameCount()); });
}

}  // namespace engine
