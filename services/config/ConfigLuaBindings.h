#pragma once
// The configuration as the scripts see it: Configs and MjConfigs.
namespace engine {
class LuaState;
}

namespace services {

void PublishConfigLuaBindings(engine::LuaState& lua);

}  // namespace services
