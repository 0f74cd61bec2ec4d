#include "platform/lua/LuaBind.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include <lua.hpp>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"

namespace engine {

lua_State* LuaStateOf(LuaState& lua) { return lua.L(); }

namespace lua_detail {

lua_State* BeginCall(const LuaRef& fn, int nargs) {
    lua_State* L = fn.core() ? fn.core()->state() : nullptr;
    if (!L) throw LuaError("lua: the state of the function is closed");
    CheckStack(L, nargs + 1);
    fn.Push(L);
    return L;
}

void EndCall(lua_State* L, int nargs) { LuaState::From(L)->PCall(nargs, 0); }

}  // namespace lua_detail

namespace lua_detail {

namespace {

struct OverloadSet {
    std::string name;
    std::vector<Invoker> list;
};

constexpr const char* kOverloadsMeta = "engine.overloads";
constexpr const char* kBoxMeta = "engine.box";
constexpr const char* kClassCall = "engine.classcall";
// What getmetatable answers for our userdata and class tables: scripts never reach the
// metatables themselves, so they can neither call a finaliser nor change a method table.
constexpr const char* kLocked = "locked";
// The key that marks a box metatable: a light userdata, which no script can make.
const char kBoxKey = 0;

std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
std::map<std::string, const ClassInfo*, std::less<>>& TypeNames() {
    static std::map<std::string, const ClassInfo*, std::less<>> names;
    return names;
}

ClassInfo& ObjectInfo() {
    static ClassInfo& info = [] () -> ClassInfo& {
        auto& i = InfoOf<Object>();
        i.name = "Object";
        i.toObject = [](void* p) { return static_cast<Object*>(p); };
        i.fromObject = [](Object* o) -> void* { return o; };
        return i;
    }();
    return info;
}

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

// Runs once per box: the box is emptied, never destroyed in place, so a repeated call (or one
// on a foreign userdata) finds nothing to free.
int GcBox(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b || !b->info) return 0;
    if (b->owned && b->ptr && b->info->destroy) b->info->destroy(b->ptr);
    b->ptr = nullptr;
    b->info = nullptr;
    b->owned = false;
    b->life.reset();
    b->keep.reset();
    return 0;
}

int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b || !b->info) lua_pushliteral(L, "(finalised object)");
    else if (b->life && !b->life->object.load()) lua_pushfstring(L, "%s (destroyed)", b->info->name.c_str());
    else if (b->info->toObject) lua_pushfstring(L, "%s (%s)", b->info->toObject(b->ptr)->name().c_str(), b->info->name.c_str());
    else lua_pushfstring(L, "%s: %p", b->info->name.c_str(), b->ptr);
    return 1;
}

int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && a->ptr == b->ptr);
    return 1;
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
        lua_pushstring(L, kLocked);
        lua_setfield(L, -2, "__metatable");
    }
    *slot = new OverloadSet{std::move(name), std::move(invokers)};
    lua_setmetatable(L, -2);
    if (upvalues > 0) lua_insert(L, -1 - upvalues);  // the set becomes upvalue 1
    lua_pushcclosure(L, &Dispatch, 1 + upvalues);
}

void SetBoxMetaFields(lua_State* L) {
    lua_pushcfunction(L, &GcBox);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, &BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, &BoxEq);
    lua_setfield(L, -2, "__eq");
    lua_pushstring(L, kLocked);
    lua_setfield(L, -2, "__metatable");
    lua_pushboolean(L, 1);
    lua_rawsetp(L, -2, &kBoxKey);
}

void PushClassMetatable(lua_State* L, const ClassInfo& info) {
    std::string key = "engine.class:" + info.name;
    lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    if (luaL_newmetatable(L, kBoxMeta)) SetBoxMetaFields(L);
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

}  // namespace

const ClassInfo* FindByTypeName(std::string_view typeName) {
    std::lock_guard lock(RegistryLock());
    auto& names = TypeNames();
    auto it = names.find(typeName);
    return it == names.end() ? nullptr : it->second;
}

void RegisterTypeName(std::string_view typeName, const ClassInfo* info) {
    std::lock_guard lock(RegistryLock());
    TypeNames()[std::string(typeName)] = info;
}

void PushOverloads(lua_State* L, std::string name, std::vector<Invoker> invokers) {
    PushOverloadsWith(L, std::move(name), std::move(invokers), 0);
}

[[noreturn]] void ArgError(lua_State* L, int idx, const char* expected) {
    throw std::invalid_argument("bad argument #" + std::to_string(idx) + " (" + expected + " expected, got " +
                                TypeNameAt(L, idx) + ")");
}

Box* ToBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_rawlen(L, idx) != sizeof(Box) || !lua_getmetatable(L, idx))
        return nullptr;
    lua_rawgetp(L, -1, &kBoxKey);
    const bool isBox = lua_toboolean(L, -1);
    lua_pop(L, 2);
    return isBox ? static_cast<Box*>(lua_touserdata(L, idx)) : nullptr;
}

void* BoxPointer(const Box& box, const ClassInfo& info) {
    if (box.life && !box.life->object.load()) return nullptr;
    if (box.info == &info) return box.ptr;
    if (info.fromObject && box.info && box.info->toObject) return info.fromObject(box.info->toObject(box.ptr));
    return nullptr;
}

void PushBox(lua_State* L, void* ptr, const ClassInfo& info, bool owned, std::shared_ptr<detail::Life> life,
             std::shared_ptr<const void> keep) {
    CheckStack(L, 4);
    void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
    new (mem) Box{ptr, &info, std::move(life), owned, std::move(keep)};
    PushClassMetatable(L, info);
    lua_setmetatable(L, -2);
}

void PushObject(lua_State* L, Object* o) {
    if (!o || o->destroyed()) {
        lua_pushnil(L);
        return;
    }
    const ClassInfo* info = FindByTypeName(o->GetTypeName());
    void* p = info ? info->fromObject(o) : nullptr;
    if (!p) {
        info = &ObjectInfo();
        p = o;
    }
    PushBox(L, p, *info, false, o->life());
}

ClassTables OpenClass(LuaState& lua, const std::string& name, const ClassInfo& info) {
    lua_State* L = lua.L();
    CheckStack(L, 8);
    ClassTables t;
    // Instance metatable, kept in the registry under the class's name.
    const std::string key = "engine.class:" + info.name;
    lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        SetBoxMetaFields(L);
        lua_pushstring(L, info.name.c_str());
        lua_setfield(L, -2, "__name");
        lua_newtable(L);  // methods
        lua_newtable(L);  // getters
        lua_newtable(L);  // setters
        lua_setfield(L, -4, "__setters");
        lua_setfield(L, -3, "__getters");
        lua_setfield(L, -2, "__methods");
        lua_getfield(L, -1, "__methods");
        lua_getfield(L, -2, "__getters");
        PushOverloadsWith(L, info.name + ".__index",
                          {Invoker{-1, [](lua_State* S) {
                               if (lua_type(S, 2) != LUA_TSTRING) {
                                   lua_pushnil(S);
                                   return 1;
                               }
                               lua_pushvalue(S, 2);
                               lua_rawget(S, lua_upvalueindex(2));
                               if (!lua_isnil(S, -1)) return 1;
                               lua_pop(S, 1);
                               lua_pushvalue(S, 2);
                               lua_rawget(S, lua_upvalueindex(3));
                               if (OverloadSet* g = SetAt(S, -1)) {
                                   lua_settop(S, 1);
                                   return g->list.front().fn(S);
                               }
                               lua_pushnil(S);
                               return 1;
                           }}},
                          2);
        lua_setfield(L, -2, "__index");
        lua_getfield(L, -1, "__setters");
        PushOverloadsWith(L, info.name + ".__newindex",
                          {Invoker{-1, [](lua_State* S) {
                               lua_pushvalue(S, 2);
                               lua_rawget(S, lua_upvalueindex(2));
                               OverloadSet* s = SetAt(S, -1);
                               if (!s) {
                                   const char* k = lua_tostring(S, 2);
                                   throw std::invalid_argument(std::string("no writable field '") + (k ? k : "?") + "'");
                               }
                               lua_settop(S, 3);
                               lua_remove(S, 2);
                               return s->list.front().fn(S);
                           }}},
                          1);
        lua_setfield(L, -2, "__newindex");
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
    }
    lua_getfield(L, -1, "__methods");
    t.methods = PopRef(L);
    lua_getfield(L, -1, "__getters");
    t.getters = PopRef(L);
    lua_getfield(L, -1, "__setters");
    t.setters = PopRef(L);
    t.metatable = PopRef(L);

    // The class table under its global name, with static accessors in its metatable.
    PushTablePath(L, name);
    if (!lua_getmetatable(L, -1)) {
        lua_newtable(L);
        lua_newtable(L);
        lua_setfield(L, -2, "__sgetters");
        lua_newtable(L);
        lua_setfield(L, -2, "__ssetters");
        lua_getfield(L, -1, "__sgetters");
        PushOverloadsWith(L, name + ".__index",
                          {Invoker{-1, [](lua_State* S) {
                               lua_pushvalue(S, 2);
                               lua_rawget(S, lua_upvalueindex(2));
                               if (OverloadSet* g = SetAt(S, -1)) {
                                   lua_settop(S, 0);
                                   return g->list.front().fn(S);
                               }
                               lua_pushnil(S);
                               return 1;
                           }}},
                          1);
        lua_setfield(L, -2, "__index");
        lua_getfield(L, -1, "__ssetters");
        PushOverloadsWith(L, name + ".__newindex",
                          {Invoker{-1, [](lua_State* S) {
                               lua_pushvalue(S, 2);
                               lua_rawget(S, lua_upvalueindex(2));
                               if (OverloadSet* s = SetAt(S, -1)) {
                                   lua_settop(S, 3);
                                   lua_remove(S, 1);
                                   lua_remove(S, 1);
                                   return s->list.front().fn(S);
                               }
                               lua_settop(S, 3);
                               lua_rawset(S, 1);
                               return 0;
                           }}},
                          1);
        lua_setfield(L, -2, "__newindex");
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
        lua_pushstring(L, kLocked);
        lua_setfield(L, -2, "__metatable");
        lua_setmetatable(L, -2);
        lua_getmetatable(L, -1);
    }
    lua_getfield(L, -1, "__sgetters");
    t.staticGetters = PopRef(L);
    lua_getfield(L, -1, "__ssetters");
    t.staticSetters = PopRef(L);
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

bool Stack<bool>::Get(lua_State* L, int i) {
    if (!lua_isboolean(L, i) && !lua_isnoneornil(L, i)) ArgError(L, i, "boolean");
    return lua_toboolean(L, i) != 0;
}
void Stack<bool>::Push(lua_State* L, bool v) { lua_pushboolean(L, v); }

int64_t IntegerAt(lua_State* L, int i) {
    int isnum = 0;
    const lua_Integer v = lua_tointegerx(L, i, &isnum);
    if (!isnum || lua_type(L, i) == LUA_TSTRING) ArgError(L, i, "integer");
    return v;
}
double NumberAt(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) ArgError(L, i, "number");
    return lua_tonumber(L, i);
}

std::string Stack<std::string>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING && lua_type(L, i) != LUA_TNUMBER) ArgError(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string(s, n);
}
void Stack<std::string>::Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
std::string_view Stack<std::string_view>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) ArgError(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string_view(s, n);
}
void Stack<std::string_view>::Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
const char* Stack<const char*>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) ArgError(L, i, "string");
    return lua_tostring(L, i);
}
void Stack<const char*>::Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
}

Args Stack<Args>::Get(lua_State* L, int i) {
    Args out;
    if (lua_isnoneornil(L, i)) return out;
    if (!lua_istable(L, i)) ArgError(L, i, "table");
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
    CheckStack(L, 2);
    for (lua_Integer k = 1; k <= n; ++k) {
        lua_rawgeti(L, i, k);
        out.push_back(ToValue(L, -1));
        lua_pop(L, 1);
    }
    return out;
}
void Stack<Args>::Push(lua_State* L, const Args& v) {
    CheckStack(L, 3);
    lua_createtable(L, static_cast<int>(v.size()), 0);
    lua_Integer k = 1;
    for (auto& e : v) {
        PushValue(L, e);
        lua_rawseti(L, -2, k++);
    }
}

int ArgCount(lua_State* L) { return lua_gettop(L); }

void PopOne(lua_State* L) { lua_pop(L, 1); }
bool NilAt(lua_State* L, int i) { return lua_isnoneornil(L, i); }

}  // namespace lua_detail
}  // namespace engine
