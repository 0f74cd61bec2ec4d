#pragma once
// Moving values between C++ and a Lua stack.
//
// engine::Value both ways: nil, booleans, integers (Int and UInt; a UInt beyond the int64 range
// goes as a float), Double and Float as numbers, strings, bytes (as Lua strings), JSON (objects
// as tables, arrays as sequences from 1, null as nil), engine objects (as the bound class of
// their type, nil once destroyed), script references, and callables (as Lua functions). Back
// from Lua: integers as Int, other numbers as Double, strings as String, engine objects as
// object references, and every other value (tables, functions, other userdata) as a script
// reference.
//
// These functions never raise a Lua error; a value that cannot be moved throws a C++ exception.
#include "platform/core/Value.h"

struct lua_State;

namespace engine {

void PushValue(lua_State* L, const Value& v);
void PushArgs(lua_State* L, const Args& args);
// PushArgs for a caller that made room for one slot per argument already.
void PushArgsInRoom(lua_State* L, const Args& args);
Value ToValue(lua_State* L, int idx);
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
