#pragma once
// Remote pictures, JSON downloads and the head-picture upload as the hall's scripts see them:
// RequestUtils (with its two layout helpers), CustomHeadManager, and the engine types they take
// and give.
namespace engine {
class LuaState;
}

namespace services {

void PublishWebLuaBindings(engine::LuaState& lua);

}  // namespace services
