#pragma once
// The native bridge, the analytics and location hooks and the general utilities as the hall's
// scripts see them, under their own names: SDKManager, NativeManager, GaManager, GPS, Util.
namespace engine {
class LuaState;
}

namespace services {

void PublishNativeLuaBindings(engine::LuaState& lua);

}  // namespace services
