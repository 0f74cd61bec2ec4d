#pragma once
// The engine's log and clock as the scripts see them, under the table "engine":
// engine.Debug.Log/LogWarning/LogError, engine.Time.time/frameCount.
namespace engine {

class LuaState;

void PublishEngineLuaBindings(LuaState& lua);

}  // namespace engine
