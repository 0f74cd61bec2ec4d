#include "platform/lua/LuaBind.h"

#include <cstdio>
#include <cstring>

#include <lua.hpp>

#include "platform/lua/LuaState.h"

namespace engine {

lua_State* LuaStateOf(LuaState& lua) { return lua.L(); }

namespace lua_detail {

namespace {

struct OverloadSet {
    std::string name;
    std::vector<Invoker> list;
};

constexpr const char* kOverloadsMeta = "engine.overloads";
constexpr const char* kClassCall = "engine.classcall";

// Runs the chosen invoker; on an exception copies its text into msg and answers -1. Every C++
// object of the call lives and dies inside this function.
int RunOverloads(lua_State* L, OverloadSet& set, char* msg, size_t cap) noexcept {
    try {
        const int n = lua_gettop(L);
        for (auto& inv : set.list)
            if (inv.arity == n || inv.arity < 0) return inv.fn(L);
        std::string takes;
        for (auto& inv : set.list) takes += (takes.empty() ? "" : " or ") + std::to_string(inv.arity);
        std::snprintf(msg, cap, "%s: no overload takes %d arguments (it takes %s)", set.name.c_str(), n, takes.c_str());
    } catch (const std::exception& e) {
        std::snprintf(msg, cap, "%s: %s", set.name.c_str(), e.what());
    } catch (...) {
        std::snprintf(msg, cap, "%s: unknown C++ exception", set.name.c_str());
    }
    return -1;
}

// The one C function behind every bound callable. Its frame holds no C++ object with a
// destructor, so the Lua error raised here unwinds nothing of C++.
int Dispatch(lua_State* L) {
    char msg[4096];
    auto* set = *static_cast<OverloadSet**>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!set) {
        lua_pushliteral(L, "a bound function called after its state closed");
        return lua_error(L);
    }
    const int r = RunOverloads(L, *set, msg, sizeof msg);
    if (r >= 0) return r;
    lua_pushstring(L, msg);
    return lua_error(L);
}

// The set lives behind a pointer in its userdata, so a second finaliser call finds null.
int GcOverloads(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_rawlen(L, 1) != sizeof(OverloadSet*)) return 0;
    auto** slot = static_cast<OverloadSet**>(lua_touserdata(L, 1));
    delete *slot;
    *slot = nullptr;
    return 0;
}

// The overload set of a bound callable at idx, or null.
OverloadSet* SetAt(lua_State* L, int idx) {
    if (lua_tocfunction(L, idx) != &Dispatch) return nullptr;
    if (!lua_getupvalue(L, idx, 1)) return nullptr;
    auto* set = *static_cast<OverloadSet**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return set;
}

void PushOverloadsWith(lua_State* L, std::string name, std::vector<Invoker> invokers, int upvalues) {
    CheckStack(L, 4);
    auto** slot = static_cast<OverloadSet**>(lua_newuserdatauv(L, sizeof(OverloadSet*), 0));
    *slot = nullptr;
    if (luaL_newmetatable(L, kOverloadsMeta)) {
        lua_pushcfunction(L, &GcOverloads);
        lua_setfield(L, -2, "__gc");
        lua_pushstring(L, kLockedMetatable);
        lua_setfield(L, -2, "__metatable");
    }
    *slot = new OverloadSet{std::move(name), std::move(invokers)};
    lua_setmetatable(L, -2);
    if (upvalues > 0) lua_insert(L, -1 - upvalues);  // the set becomes upvalue 1
    lua_pushcclosure(L, &Dispatch, 1 + upvalues);
}

// A dotted path of tables under the globals, made where missing; leaves the last one pushed.
void PushTablePath(lua_State* L, std::string_view path) {
    lua_pushglobaltable(L);
    size_t start = 0;
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string part(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

LuaRef PopRef(lua_State* L) {
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

// Fills the metatable at the top with a getter and a setter table (under gettersKey and
// settersKey) and the __index and __newindex that call them. Instance metatables (self first)
// look in their "__methods" before the getters, read nil for keys that are not text and refuse
// writes of unknown fields; a class table (no self) keeps unknown writes as its own fields.
void SetAccessors(lua_State* L, const std::string& name, const char* gettersKey, const char* settersKey, bool instance) {
    const int mt = lua_gettop(L);
    lua_newtable(L);
    lua_setfield(L, mt, gettersKey);
    lua_newtable(L);
    lua_setfield(L, mt, settersKey);
    if (instance) lua_getfield(L, mt, "__methods");
    lua_getfield(L, mt, gettersKey);
    PushOverloadsWith(L, name + ".__index",
                      {Invoker{-1, [instance](lua_State* S) {
                           if (instance) {
                               if (lua_type(S, 2) != LUA_TSTRING) {
                                   lua_pushnil(S);
                                   return 1;
                               }
                               lua_pushvalue(S, 2);
                               lua_rawget(S, lua_upvalueindex(2));
                               if (!lua_isnil(S, -1)) return 1;
                               lua_pop(S, 1);
                           }
                           lua_pushvalue(S, 2);
                           lua_rawget(S, lua_upvalueindex(instance ? 3 : 2));
                           if (OverloadSet* g = SetAt(S, -1)) {
                               lua_settop(S, instance ? 1 : 0);  // a getter takes self, a static one nothing
                               return g->list.front().fn(S);
                           }
                           lua_pushnil(S);
                           return 1;
                       }}},
                      instance ? 2 : 1);
    lua_setfield(L, mt, "__index");
    lua_getfield(L, mt, settersKey);
    PushOverloadsWith(L, name + ".__newindex",
                      {Invoker{-1, [instance](lua_State* S) {
                           lua_pushvalue(S, 2);
                           lua_rawget(S, lua_upvalueindex(2));
                           OverloadSet* s = SetAt(S, -1);
                           lua_settop(S, 3);
                           if (!s) {
                               if (!instance) {
                                   lua_rawset(S, 1);
                                   return 0;
                               }
                               const char* k = lua_tostring(S, 2);
                               throw std::invalid_argument(std::string("no writable field '") + (k ? k : "?") + "'");
                           }
                           // A setter takes (self, value), a static one the value alone.
                           lua_remove(S, 2);
                           if (!instance) lua_remove(S, 1);
                           return s->list.front().fn(S);
                       }}},
                      1);
    lua_setfield(L, mt, "__newindex");
}

// The field key of the table at the top, as a reference.
LuaRef FieldRef(lua_State* L, const char* key) {
    lua_getfield(L, -1, key);
    return PopRef(L);
}

}  // namespace

void PushOverloads(lua_State* L, std::string name, std::vector<Invoker> invokers) {
    PushOverloadsWith(L, std::move(name), std::move(invokers), 0);
}

ClassTables OpenClass(LuaState& lua, const std::string& name, const ClassInfo& info) {
    lua_State* L = lua.L();
    CheckStack(L, 8);
    ClassTables t;
    // Instance metatable, kept in the registry under the class's name.
    const std::string key = ClassMetatableKey(info);
    lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        SetBoxMetaFields(L);
        lua_pushstring(L, info.name.c_str());
        lua_setfield(L, -2, "__name");
        lua_newtable(L);
        lua_setfield(L, -2, "__methods");
        SetAccessors(L, info.name, "__getters", "__setters", true);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
    }
    t.methods = FieldRef(L, "__methods");
    t.getters = FieldRef(L, "__getters");
    t.setters = FieldRef(L, "__setters");
    t.metatable = PopRef(L);

    // The class table under its global name, with static accessors in its metatable.
    PushTablePath(L, name);
    if (!lua_getmetatable(L, -1)) {
        lua_newtable(L);
        SetAccessors(L, name, "__sgetters", "__ssetters", false);
        lua_getfield(L, LUA_REGISTRYINDEX, kClassCall);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            const char* code = "return function(class, ...) return class.New(...) end";
            luaL_loadbufferx(L, code, std::strlen(code), "=classcall", "t");
            lua_call(L, 0, 1);  // a constant chunk: cannot fail
            lua_pushvalue(L, -1);
            lua_setfield(L, LUA_REGISTRYINDEX, kClassCall);
        }
        lua_setfield(L, -2, "__call");
        lua_pushstring(L, kLockedMetatable);
        lua_setfield(L, -2, "__metatable");
        lua_setmetatable(L, -2);
        lua_getmetatable(L, -1);
    }
    t.staticGetters = FieldRef(L, "__sgetters");
    t.staticSetters = FieldRef(L, "__ssetters");
    lua_pop(L, 1);
    t.table = PopRef(L);
    return t;
}

void SetOverloads(lua_State* L, const LuaRef& t, const std::string& name, std::vector<Invoker> invokers) {
    CheckStack(L, 4);
    t.Push(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    if (OverloadSet* existing = SetAt(L, -1)) {
        for (auto& inv : invokers) existing->list.push_back(std::move(inv));
        lua_pop(L, 2);
        return;
    }
    lua_pop(L, 1);
    lua_pushlstring(L, name.data(), name.size());
    PushOverloads(L, name, std::move(invokers));
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void SetGlobalFunction(LuaState& lua, const std::string& dottedName, std::vector<Invoker> invokers) {
    lua_State* L = lua.L();
    const size_t dot = dottedName.rfind('.');
    if (dot == std::string::npos) lua_pushglobaltable(L);
    else PushTablePath(L, std::string_view(dottedName).substr(0, dot));
    LuaRef table = PopRef(L);
    SetOverloads(L, table, dot == std::string::npos ? dottedName : dottedName.substr(dot + 1), std::move(invokers));
}

}  // namespace lua_detail
}  // namespace engine
