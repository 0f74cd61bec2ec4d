/*
 * Registers the analytics and location calls on a Lua state, most through small lambdas that adapt
 * optional texts and the location callback. SendGaLog and SendGaLog4Lua share one C++ function, as
 * do the two RefreshCondition names, so scripts pass JSON text under either name.
 */
#include "services/analytics/AnalyticsLuaBindings.h"

#include "platform/lua/LuaBind.h"
#include "services/analytics/GPS.h"
#include "services/analytics/GaManager.h"

namespace services {

using engine::LuaClass;
using engine::LuaRef;
// nil (or a non-text) is "none" for the optional texts scripts pass.
using OptionalText = std::optional<std::string>;

void PublishAnalyticsLuaBindings(engine::LuaState& lua) {
    // The C++ SendGaLog takes a Json value, so its script name runs the text-parsing
    // SendGaLog4Lua, which throws on malformed JSON.
    LuaClass<GaManager>(lua, "GaManager")
        .Static("SendGaLog4Lua", [](const std::string& name, OptionalText json) { GaManager::SendGaLog4Lua(name, json); })
        .Static("SendGaLog", [](const std::string& name, OptionalText json) { GaManager::SendGaLog4Lua(name, json); })
        .Static("SendTecLog", [](const std::string& name, OptionalText obj, OptionalText nowTime) { GaManager::SendTecLog(name, obj, nowTime); })
        .Static("SetUserId", &GaManager::SetUserId)
        .Static("RefreshCondition4Lua", &GaManager::RefreshCondition4Lua)
        .Static("RefreshCondition", &GaManager::RefreshCondition4Lua);
    LuaClass<GPS>(lua, "GPS")
        .EngineType(GPS::kTypeName)
        .Static("Instance", [] { return GPS::Instance(); })
        .Method("StartGPS", [](GPS& gps, LuaRef fn) { gps.StartGPS(engine::LuaCallbackIfAlive<float, float>(fn)); });
}

}  // namespace services
