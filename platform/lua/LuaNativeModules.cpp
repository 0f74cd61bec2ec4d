/*
 * Makes statically linked C modules available to require in two ways: cjson's openers run at once
 * and their results are stored as loaded, while the socket and mime openers are only registered
 * and run at the first require.
 */
#include "platform/lua/LuaNativeModules.h"

#include <lua.hpp>

#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace engine {

namespace {
void StoreLoaded(lua_State* L, lua_CFunction opener, const char* name) {
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushcfunction(L, opener);
    // Replaces the opener with its one result, so the loaded table sits at -2 for the store below.
    ProtectedCall(L, 0, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}
}  // namespace

void OpenCjson(LuaState& lua) {
    StoreLoaded(lua.L(), &luaopen_cjson, "cjson");
    StoreLoaded(lua.L(), &luaopen_cjson_safe, "cjson.safe");
}

void PreloadLuaSocket(LuaState& lua) {
    lua_State* L = lua.L();
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, &luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, &luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    lua_pop(L, 1);
}

}  // namespace engine
