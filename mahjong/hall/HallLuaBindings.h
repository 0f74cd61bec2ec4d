#pragma once
// The compiled hall as its scripts see it. InstallHallBindings adds the hall's publisher to the
// Lua host once at start-up; every script state the host makes then has MJDataManager.
namespace engine {
class LuaState;
}

namespace mahjong {

void PublishHallLuaBindings(engine::LuaState& lua);
void InstallHallBindings();

}  // namespace mahjong
