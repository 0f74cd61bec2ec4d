#include "platform/lua/LuaConvert.h"

#include <map>
#include <mutex>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <lua.hpp>

#include "platform/lua/LuaLife.h"

namespace engine {

namespace {

constexpr const char* kBoxMeta = "engine.box";
// The key that marks a box metatable: a light userdata, which no script can make.
const char kBoxKey = 0;

std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
std::map<std::string, const lua_detail::ClassInfo*, std::less<>>& TypeNames() {
    static std::map<std::string, const lua_detail::ClassInfo*, std::less<>> names;
    return names;
}

lua_detail::ClassInfo& ObjectInfo() {
    static lua_detail::ClassInfo& info = []() -> lua_detail::ClassInfo& {
        auto& i = lua_detail::InfoOf<Object>();
        i.name = "Object";
        i.toObject = [](void* p) { return static_cast<Object*>(p); };
        i.fromObject = [](Object* o) -> void* { return o; };
        return i;
    }();
    return info;
}

// Runs once per box: the box is emptied, never destroyed in place, so a repeated call (or one
// on a foreign userdata) finds nothing to free.
int GcBox(lua_State* L) {
    lua_detail::Box* b = lua_detail::ToBox(L, 1);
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
    lua_detail::Box* b = lua_detail::ToBox(L, 1);
    if (!b || !b->info) lua_pushliteral(L, "(finalised object)");
    else if (b->life && !b->life->object.load()) lua_pushfstring(L, "%s (destroyed)", b->info->name.c_str());
    else if (b->info->toObject) lua_pushfstring(L, "%s (%s)", b->info->toObject(b->ptr)->name().c_str(), b->info->name.c_str());
    else lua_pushfstring(L, "%s: %p", b->info->name.c_str(), b->ptr);
    return 1;
}

int BoxEq(lua_State* L) {
    lua_detail::Box* a = lua_detail::ToBox(L, 1);
    lua_detail::Box* b = lua_detail::ToBox(L, 2);
    lua_pushboolean(L, a && b && a->ptr == b->ptr);
    return 1;
}

void PushClassMetatable(lua_State* L, const lua_detail::ClassInfo& info) {
    lua_getfield(L, LUA_REGISTRYINDEX, lua_detail::ClassMetatableKey(info).c_str());
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    if (luaL_newmetatable(L, kBoxMeta)) lua_detail::SetBoxMetaFields(L);
}

void PushJson(lua_State* L, const nlohmann::json& j) {
    CheckStack(L, 3);
    switch (j.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded: lua_pushnil(L); break;
        case nlohmann::json::value_t::boolean: lua_pushboolean(L, j.get<bool>()); break;
        case nlohmann::json::value_t::number_integer: lua_pushinteger(L, j.get<int64_t>()); break;
        case nlohmann::json::value_t::number_unsigned: {
            const uint64_t u = j.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT64_MAX)) lua_pushinteger(L, static_cast<lua_Integer>(u));
            else lua_pushnumber(L, static_cast<lua_Number>(u));
            break;
        }
        case nlohmann::json::value_t::number_float: lua_pushnumber(L, j.get<double>()); break;
        case nlohmann::json::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case nlohmann::json::value_t::binary: {
            const auto& b = j.get_binary();
            lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
            break;
        }
        case nlohmann::json::value_t::array: {
            lua_createtable(L, static_cast<int>(j.size()), 0);
            lua_Integer i = 1;
            for (const auto& e : j) {
                PushJson(L, e);
                lua_rawseti(L, -2, i++);
            }
            break;
        }
        case nlohmann::json::value_t::object: {
            lua_createtable(L, 0, static_cast<int>(j.size()));
            for (const auto& [k, e] : j.items()) {
                lua_pushlstring(L, k.data(), k.size());
                PushJson(L, e);
                lua_rawset(L, -3);
            }
            break;
        }
    }
}

}  // namespace

void PushValue(lua_State* L, const Value& v) {
    CheckStack(L, 2);
    switch (v.kind()) {
        case Value::Kind::Nil: lua_pushnil(L); break;
        case Value::Kind::Bool: lua_pushboolean(L, v.AsBool()); break;
        case Value::Kind::Int: lua_pushinteger(L, v.AsInt()); break;
        case Value::Kind::UInt: lua_pushnumber(L, static_cast<lua_Number>(v.AsUInt())); break;
        case Value::Kind::Double: lua_pushnumber(L, v.AsDouble()); break;
        case Value::Kind::Float: lua_pushnumber(L, static_cast<lua_Number>(v.AsFloat())); break;
        case Value::Kind::String: lua_pushlstring(L, v.AsString().data(), v.AsString().size()); break;
        case Value::Kind::Bytes: {
            const auto& b = v.AsBytes();
            lua_pushlstring(L, reinterpret_cast<const char*>(b.data()), b.size());
            break;
        }
        case Value::Kind::Json: PushJson(L, v.AsJson()); break;
        case Value::Kind::Object: lua_detail::PushObject(L, v.AsObject()); break;
        case Value::Kind::Script: {
            LuaRef r = LuaRef::FromValue(v);
            if (!r) throw std::invalid_argument("lua: a script reference of another runtime");
            r.Push(L);
            break;
        }
        case Value::Kind::Callable: {
            Value callable = v;
            lua_detail::PushOverloads(L, "function", {lua_detail::Invoker{-1, [callable](lua_State* S) {
                                                          PushValue(S, callable.Call(ValuesFrom(S, 1)));
                                                          return 1;
                                                      }}});
            break;
        }
    }
}

void PushArgsInRoom(lua_State* L, const Args& args) {
    for (const auto& a : args) {
        switch (a.kind()) {
            case Value::Kind::Nil: lua_pushnil(L); break;
            case Value::Kind::Bool: lua_pushboolean(L, a.AsBool()); break;
            case Value::Kind::Int: lua_pushinteger(L, a.AsInt()); break;
            case Value::Kind::Double: lua_pushnumber(L, a.AsDouble()); break;
            case Value::Kind::String: lua_pushlstring(L, a.AsString().data(), a.AsString().size()); break;
            default: PushValue(L, a); break;  // checks for the room it needs beyond its slot
        }
    }
}

void PushArgs(lua_State* L, const Args& args) {
    CheckStack(L, static_cast<int>(args.size()) + 2);
    PushArgsInRoom(L, args);
}

Value ToValue(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL: return {};
        case LUA_TBOOLEAN: return Value(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER:
            if (lua_isinteger(L, idx)) return Value(static_cast<int64_t>(lua_tointeger(L, idx)));
            return Value(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return Value(std::string(s, n));
        }
        case LUA_TUSERDATA:
            if (lua_detail::Box* b = lua_detail::ToBox(L, idx); b && b->info && b->info->toObject) {
                if (b->life && !b->life->object.load()) return {};
                return Value(Ref<Object>(b->info->toObject(b->ptr)));
            }
            [[fallthrough]];
        default: return LuaRef::FromStack(L, idx).ToValue();
    }
}

Args ValuesFrom(lua_State* L, int first) {
    Args out;
    const int top = lua_gettop(L);
    if (top >= first) out.reserve(static_cast<size_t>(top - first + 1));
    for (int i = first; i <= top; ++i) out.push_back(ToValue(L, i));
    return out;
}

namespace lua_detail {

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

std::string ClassMetatableKey(const ClassInfo& info) { return "engine.class:" + info.name; }

void SetBoxMetaFields(lua_State* L) {
    lua_pushcfunction(L, &GcBox);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, &BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, &BoxEq);
    lua_setfield(L, -2, "__eq");
    lua_pushstring(L, lua_detail::kLockedMetatable);
    lua_setfield(L, -2, "__metatable");
    lua_pushboolean(L, 1);
    lua_rawsetp(L, -2, &kBoxKey);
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
void PopOne(lua_State* L) { lua_pop(L, 1); }
bool NilAt(lua_State* L, int i) { return lua_isnoneornil(L, i); }

lua_State* CallableState(const LuaRef& fn) { return fn.StateOrThrow("call"); }

int BeginCall(lua_State* L, const LuaRef& fn, int nargs) {
    fn.core()->life()->DrainPending();
    const int base = lua_gettop(L);
    CheckStack(L, nargs + 4);
    // The handler goes below the function, so nothing needs moving around the call.
    lua_pushcfunction(L, &TracebackHandler);
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn.core()->ref());  // L is fn's own state (CallableState)
    return base;
}

Args FinishCall(lua_State* L, int base, int nargs) {
    if (lua_pcall(L, nargs, LUA_MULTRET, base + 1) != LUA_OK) ThrowCallError(L, base);
    const int top = lua_gettop(L);
    Args out;
    out.reserve(static_cast<size_t>(top - base - 1));
    for (int i = base + 2; i <= top; ++i) out.push_back(ToValue(L, i));
    lua_settop(L, base);
    return out;
}

void RestoreTop(lua_State* L, int base) { lua_settop(L, base); }

}  // namespace lua_detail

bool LuaConvert<bool>::Get(lua_State* L, int i) {
    if (!lua_isboolean(L, i) && !lua_isnoneornil(L, i)) lua_detail::ArgError(L, i, "boolean");
    return lua_toboolean(L, i) != 0;
}
void LuaConvert<bool>::Push(lua_State* L, bool v) { lua_pushboolean(L, v); }

std::string LuaConvert<std::string>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING && lua_type(L, i) != LUA_TNUMBER) lua_detail::ArgError(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string(s, n);
}
void LuaConvert<std::string>::Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
std::string_view LuaConvert<std::string_view>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) lua_detail::ArgError(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string_view(s, n);
}
void LuaConvert<std::string_view>::Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
const char* LuaConvert<const char*>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) lua_detail::ArgError(L, i, "string");
    return lua_tostring(L, i);
}
void LuaConvert<const char*>::Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
}

std::optional<std::string> LuaConvert<std::optional<std::string>>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) return std::nullopt;
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string(s, n);
}
void LuaConvert<std::optional<std::string>>::Push(lua_State* L, const std::optional<std::string>& v) {
    if (v) lua_pushlstring(L, v->data(), v->size());
    else lua_pushnil(L);
}

Args LuaConvert<Args>::Get(lua_State* L, int i) {
    Args out;
    if (lua_isnoneornil(L, i)) return out;
    if (!lua_istable(L, i)) lua_detail::ArgError(L, i, "table");
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
    CheckStack(L, 2);
    for (lua_Integer k = 1; k <= n; ++k) {
        lua_rawgeti(L, i, k);
        out.push_back(ToValue(L, -1));
        lua_pop(L, 1);
    }
    return out;
}
void LuaConvert<Args>::Push(lua_State* L, const Args& v) {
    CheckStack(L, 3);
    lua_createtable(L, static_cast<int>(v.size()), 0);
    lua_Integer k = 1;
    for (auto& e : v) {
        PushValue(L, e);
        lua_rawseti(L, -2, k++);
    }
}

}  // namespace engine
