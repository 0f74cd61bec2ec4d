#pragma once
// The analytics and location hooks as the scripts see them: GaManager and GPS.
namespace engine {
class LuaState;
}

namespace services {

void PublishAnalyticsLuaBindings(engine::LuaState& lua);

}  // namespace services
