#pragma once
// The native bridge as the scripts see it: SDKManager and NativeManager.
namespace engine {
class LuaState;
}

namespace services {

void PublishNativeLuaBindings(engine::LuaState& lua);

}  // namespace services
