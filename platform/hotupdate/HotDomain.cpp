/*
 * Runs downloaded Lua text in a private state and keeps the type table it returns as the way into
 * that code. LoadAssembly sets up the state and the table together, and a refused load drops both,
 * leaving the domain empty. Lookups go from type table to function to parameter count, and Invoke
 * calls what FindMethod found.
 */
#include "platform/hotupdate/HotDomain.h"

#include <algorithm>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"

namespace engine {

HotDomain::HotDomain() = default;
HotDomain::~HotDomain() { Dispose(); }

// The previous assembly goes first, so a failed load does not fall back to it.
bool HotDomain::LoadAssembly(std::string_view bytes, const std::string& name, std::string* error, int64_t budget) {
    Dispose();
    auto fail = [&](const std::string& why) {
        if (error) *error = why.empty() ? name + " failed to load" : why;
        Dispose();
        return false;
    };
    lua_ = std::make_unique<LuaState>();
    Args results;
    try {
        results = lua_->DoStringWithin(bytes, "@" + name, budget);
    } catch (const LuaError& e) {
        return fail(e.what());
    }
    if (results.empty() || results.front().isNil()) return fail(name + " returns no type table");
    LuaRef types = LuaRef::FromValue(results.front());
    if (!types.isTable()) return fail(name + " returns no type table");
    types_ = std::move(types);
    return true;
}

std::vector<std::string> HotDomain::TypeNames() const {
    std::vector<std::string> names;
    if (!types_ || !lua_) return names;
    types_.ForEach([&](const Value& key, const Value&) {
        if (key.isString() && types_.Get(key.AsString()).isTable()) names.push_back(key.AsString());
    });
    // Lua visits table keys in no fixed order, so sorting keeps the list stable.
    std::sort(names.begin(), names.end());
    return names;
}

LuaRef HotDomain::FindMethod(std::string_view typeName, std::string_view methodName, int paramCount) const {
    if (!types_ || !lua_) return {};
    LuaRef type = types_.Get(typeName);
    if (!type.isTable()) return {};
    LuaRef method = type.Get(methodName);
    if (!method.isFunction()) return {};
    // A C function reports no parameters; a variadic one takes any count.
    const auto params = method.ParametersOf();
    if (params.variadic || params.count == paramCount) return method;
    return {};
}

Value HotDomain::Invoke(const LuaRef& method, const Args& args) const {
    Args results = method.Call(args);
    return results.empty() ? Value() : results.front();
}

void HotDomain::Dispose() {
    // The table reference points into the state, so it is let go while that state still exists.
    types_.reset();
    lua_.reset();
}

}  // namespace engine
