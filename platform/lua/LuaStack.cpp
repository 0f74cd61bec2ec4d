#include "platform/lua/LuaStack.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <lua.hpp>

#include "platform/lua/LuaBind.h"
#include "platform/lua/LuaRef.h"

namespace engine {

void CheckStack(lua_State* L, int n) {
    if (!lua_checkstack(L, n)) throw std::runtime_error("lua: stack overflow");
}

const char* TypeNameAt(lua_State* L, int idx) { return luaL_typename(L, idx); }

namespace {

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
                                                          Args args;
                                                          const int n = lua_gettop(S);
                                                          for (int i = 1; i <= n; ++i) args.push_back(ToValue(S, i));
                                                          PushValue(S, callable.Call(args));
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

}  // namespace engine
