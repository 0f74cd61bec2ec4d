#pragma once
// The general utilities as the scripts see them: Util.
namespace engine {
class LuaState;
}

namespace framework {

void PublishUtilsLuaBindings(engine::LuaState& lua);

}  // namespace framework
