#pragma once
// Stack room and protected calls on a Lua stack. Values move through LuaConvert.h.
//
// These functions never raise a Lua error; a failure throws a C++ exception.

struct lua_State;

namespace engine {

// Ensures room for n more values; throws when the stack cannot grow.
void CheckStack(lua_State* L, int n);
// Protected call of the function below nargs arguments, with a traceback on error; leaves
// nresults results (LUA_MULTRET: all). Throws LuaError with the stack restored to below the
// function.
void ProtectedCall(lua_State* L, int nargs, int nresults);
// The message handler ProtectedCall uses: the error text with a traceback.
int TracebackHandler(lua_State* L);
// The error of a failed protected call (on top of the stack) as LuaError, the stack set to base.
[[noreturn]] void ThrowCallError(lua_State* L, int base);
// The Lua type name of the value at idx, for messages.
const char* TypeNameAt(lua_State* L, int idx);

}  // namespace engine
