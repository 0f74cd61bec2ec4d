#pragma once
// The hall socket, its heartbeat and the request envelope as the scripts see them:
// SocketConnect, HeartBeat, JsonRequestData.
namespace engine {
class LuaState;
}

namespace services {

void PublishNetLuaBindings(engine::LuaState& lua);

}  // namespace services
