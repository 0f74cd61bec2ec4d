/*
 * Each routine owns a Lua thread whose stack starts with the function and its arguments. The host
 * resumes the C++ coroutine, which resumes the Lua thread and turns what the script yielded into
 * an engine wait. The state is looked up again through the shared life at each step, since it may
 * have closed during the wait.
 */
#include "platform/lua/LuaRoutine.h"

#include <lua.hpp>

#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaLife.h"
#include "platform/lua/LuaState.h"

namespace engine {

namespace {

// thread: a reference to the Lua thread, with the function and its arguments on its stack.
Routine RunThread(std::shared_ptr<LuaLife> life, LuaRef thread, int nargs) {
    while (true) {
        lua_State* L = life->L.load();
        if (!L) co_return;
        thread.Push(L);
        // The pointer outlives the pop because the LuaRef still anchors the thread against garbage
        // collection.
        lua_State* co = lua_tothread(L, -1);
        lua_pop(L, 1);
        int nresults = 0;
        const int rc = lua_resume(co, L, nargs, &nresults);
        // The arguments belong to the first resume; later ones pass nothing, so coroutine.yield()
        // returns no values.
        nargs = 0;
        if (rc == LUA_OK) co_return;
        if (rc != LUA_YIELD) {
            const char* msg = lua_tostring(co, -1);
            luaL_traceback(L, co, msg ? msg : "error in a Lua routine", 0);
            // Copied before either stack is cleared, since Lua may free the text afterwards.
            std::string text = lua_tostring(L, -1);
            lua_pop(L, 1);
            lua_settop(co, 0);
            throw LuaError(text);
        }
        double seconds = -1;
        // Index -nresults is the first yielded value: yield(0.5, "x") gives nresults 2 and reads
        // index -2. A string such as "0.5" is not taken as a number and waits one frame, as does a
        // negative number.
        if (nresults > 0 && lua_type(co, -nresults) == LUA_TNUMBER) seconds = lua_tonumber(co, -nresults);
        lua_pop(co, nresults);
        if (seconds >= 0) co_await WaitForSeconds{static_cast<float>(seconds)};
        else co_await NextFrame{};
    }
}

}  // namespace

Coroutine StartLuaRoutine(LuaState& lua, const LuaRef& fn, const Args& args) {
    MonoBehaviour* host = lua.RoutineHost();
    if (!host) return {};
    if (!fn.isFunction()) throw LuaError("lua: StartCoroutine needs a function");
    lua_State* L = lua.L();
    CheckStack(L, 2);
    lua_State* co = lua_newthread(L);
    LuaRef thread = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    CheckStack(co, static_cast<int>(args.size()) + 2);
    fn.Push(co);
    PushArgs(co, args);
    // The life and the thread reference are passed by value, so they stay alive in the routine
    // after this call returns.
    return host->StartCoroutine(RunThread(lua.life(), std::move(thread), static_cast<int>(args.size())));
}

void OpenLuaRoutines(LuaState& lua) {
    LuaState* state = &lua;
    lua_detail::SetGlobalFunction(lua, "StartCoroutine",
                                  {lua_detail::Invoker{-1, [state](lua_State* L) {
                                      LuaRef fn = LuaRef::FromStack(L, 1);
                                      const Coroutine c = StartLuaRoutine(*state, fn, ValuesFrom(L, 2));
                                      if (c) lua_pushinteger(L, static_cast<lua_Integer>(c.id()));
                                      else lua_pushnil(L);
                                      return 1;
                                  }}});
    LuaFunction(lua, "StopCoroutine", [state](int64_t id) {
        // Without a live host the call does nothing.
        if (MonoBehaviour* host = state->RoutineHost()) host->StopCoroutine(Coroutine(static_cast<uint64_t>(id)));
    });
}

}  // namespace engine
