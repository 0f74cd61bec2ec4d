#pragma once
// The client's classes as the hall's scripts see them, under their own names: the hall socket,
// the heartbeat, the request envelope, the bus, the account and configuration, the Lua host,
// the Lua callbacks, the Lua-facing API and the script side of the window kinds; engine services
// under the table "engine".
namespace engine {
class LuaState;
}

namespace services {

void PublishLuaBindings(engine::LuaState& lua);

}  // namespace services
