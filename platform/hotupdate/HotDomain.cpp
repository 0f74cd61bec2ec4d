#include "platform/hotupdate/HotDomain.h"

#include <algorithm>
#include <lua.hpp>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"

namespace engine {
namespace {

constexpr int kHookEvery = 10000;
int64_t g_budgetLeft = 0;  // main thread only, set around one load

void CountInstructions(lua_State* L, lua_Debug*) {
    g_budgetLeft -= kHookEvery;
    if (g_budgetLeft < 0) luaL_error(L, "the assembly did not finish loading within its instruction budget");
}

}  // namespace

HotDomain::HotDomain() = default;
HotDomain::~HotDomain() { Dispose(); }

bool HotDomain::LoadAssembly(std::string_view bytes, const std::string& name, std::string* error, int64_t budget) {
    Dispose();
    auto fail = [&](const std::string& why) {
        if (error) *error = why.empty() ? name + " failed to load" : why;
        Dispose();
        return false;
    };
    lua_ = std::make_unique<LuaState>();
    Args results;
    g_budgetLeft = budget;
    lua_sethook(lua_->L(), &CountInstructions, LUA_MASKCOUNT, kHookEvery);
    try {
        results = lua_->DoString(bytes, "@" + name);
    } catch (const LuaError& e) {
        lua_sethook(lua_->L(), nullptr, 0, 0);
        return fail(e.what());
    }
    lua_sethook(lua_->L(), nullptr, 0, 0);
    if (results.empty() || results.front().isNil()) return fail(name + " returns no type table");
    LuaRef types = LuaRef::FromValue(results.front());
    if (!types.isTable()) return fail(name + " returns no type table");
    types_ = std::move(types);
    return true;
}

std::vector<std::string> HotDomain::TypeNames() const {
    std::vector<std::string> names;
    if (!types_ || !lua_) return names;
    lua_State* L = lua_->L();
    types_.Push(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) names.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(names.begin(), names.end());
    return names;
}

LuaRef HotDomain::FindMethod(std::string_view typeName, std::string_view methodName, int paramCount) const {
    if (!types_ || !lua_) return {};
    LuaRef type = types_.Get(typeName);
    if (!type.isTable()) return {};
    LuaRef method = type.Get(methodName);
    if (!method.isFunction()) return {};
    lua_State* L = lua_->L();
    lua_Debug ar{};
    method.Push(L);
    lua_getinfo(L, ">u", &ar);  // pops the function
    // A C function reports no parameters; a variadic one takes any count.
    if (ar.isvararg || ar.nparams == paramCount) return method;
    return {};
}

Value HotDomain::Invoke(const LuaRef& method, const Args& args) const {
    Args results = method.Call(args);
    return results.empty() ? Value() : results.front();
}

void HotDomain::Dispose() {
    types_.reset();
    lua_.reset();
}

}  // namespace engine
