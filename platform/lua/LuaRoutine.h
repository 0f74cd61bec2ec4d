#pragma once
// Lua functions run as engine routines on the state's routine host (LuaState::SetRoutineHost).
// Published to scripts:
//   local id = StartCoroutine(function(a, b) ... coroutine.yield() ... end, a, b)
//   coroutine.yield()      -- resume in the next frame
//   coroutine.yield(0.5)   -- resume after 0.5 s of game time
//   StopCoroutine(id)
// A script error inside a routine ends it; the engine logs it with the Lua traceback. A routine
// whose state was closed ends at its next step.
#include "platform/core/Routine.h"
#include "platform/lua/LuaRef.h"

namespace engine {

class LuaState;

// Publishes StartCoroutine and StopCoroutine.
void OpenLuaRoutines(LuaState& lua);
// Starts fn (with args) as a routine on the host; an empty handle when there is no live host.
Coroutine StartLuaRoutine(LuaState& lua, const LuaRef& fn, const Args& args = {});

}  // namespace engine
