#pragma once
// What the window scripts read of their windows: the name, the script path of a Lua window
// (LuaUIBase), and the update routines and class of a bridged one (BridgeUIBase).
namespace engine {
class LuaState;
}

namespace framework {

void PublishWindowsLuaBindings(engine::LuaState& lua);

}  // namespace framework
