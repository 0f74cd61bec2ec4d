#pragma once
// The domain that runs the downloaded game logic. An assembly is a Lua text chunk (binary chunks
// are refused) run in a state of its own, with the state's sandbox: no process exit, no native
// modules, files only inside the app's folders. The chunk returns a table of its types by full
// name, each a table of static methods:
//
//   local Main = {}
//   function Main.Start() end
//   return { ["HotGame.Main"] = Main }
//
// Loading runs the chunk under an instruction budget, so an assembly that never finishes loading
// is refused instead of hanging the start-up. Methods are looked up by type name, method name and
// parameter count. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"

namespace engine {

class LuaState;

class HotDomain {
public:
    // Lua instructions the chunk may run while it loads.
    static constexpr int64_t kLoadBudget = 20'000'000;

    HotDomain();
    ~HotDomain();
    HotDomain(const HotDomain&) = delete;
    HotDomain& operator=(const HotDomain&) = delete;

    // False, with the reason, when the chunk does not compile, fails, or returns no type table.
    bool LoadAssembly(std::string_view bytes, const std::string& name, std::string* error,
                      int64_t budget = kLoadBudget);
    bool Loaded() const { return types_.valid(); }
    // The full names of the loaded types, in name order.
    std::vector<std::string> TypeNames() const;

    // The static method, or an empty reference when the type or a method of that name taking
    // exactly paramCount parameters is missing.
    LuaRef FindMethod(std::string_view typeName, std::string_view methodName, int paramCount) const;
    // Calls a method found above; the first result, nil when none. Throws LuaError.
    Value Invoke(const LuaRef& method, const Args& args) const;

    // Drops the assembly and its state.
    void Dispose();

private:
    std::unique_ptr<LuaState> lua_;
    LuaRef types_;
};

}  // namespace engine
