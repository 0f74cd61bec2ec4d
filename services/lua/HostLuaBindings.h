#pragma once
// The Lua host and the scripts' API as the scripts see them: LuaManager, GameInterface,
// CommonInterfaceToLua and the load handles it gives (AssetHandle).
namespace engine {
class LuaState;
}

namespace services {

void PublishHostLuaBindings(engine::LuaState& lua);

}  // namespace services
