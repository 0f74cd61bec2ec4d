#pragma once
// Remote pictures, JSON downloads and the head-picture upload as the hall's scripts see them:
// RequestUtils, CustomHeadManager, and the engine's Texture2D and Image they take and give.
namespace engine {
class LuaState;
}

namespace services {

void PublishWebLuaBindings(engine::LuaState& lua);

}  // namespace services
