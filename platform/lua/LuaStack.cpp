/*
 * Reserves Lua stack room, throwing a C++ exception on failure, and names value types for
 * messages.
 */
#include "platform/lua/LuaStack.h"

#include <stdexcept>

#include <lua.hpp>

namespace engine {

void CheckStack(lua_State* L, int n) {
    if (!lua_checkstack(L, n)) throw std::runtime_error("lua: stack overflow");
}

const char* TypeNameAt(lua_State* L, int idx) { return luaL_typename(L, idx); }

}  // namespace engine
