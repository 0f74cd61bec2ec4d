#pragma once
// One Lua 5.4 state. It opens the standard libraries without the ones that reach outside the
// client (os.execute, os.exit, os.tmpname, io.popen, package.loadlib, the searchers of native
// modules and the debug library but for debug.traceback), and makes every load of code a text
// load: binary chunks are refused everywhere, since scripts come from downloaded packages. Files
// given by name (io.open, io.lines, io.input, io.output, os.remove, os.rename, loadfile, dofile)
// must lie inside the app's folders (persistent data, the data folder, streaming assets): any
// other path is a Lua error naming it. Script errors never cross C++ frames: calls into Lua are protected and
// come back as LuaError; C++ called from Lua (LuaBind.h) turns its exceptions into Lua errors
// once its own frames are gone. Memory exhaustion aborts the process instead of raising a Lua
// error, so the Lua API called from C++ cannot jump either.
//
// Main thread only (references may be dropped on any thread, see LuaRef.h).
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"

struct lua_State;

namespace engine {

class MonoBehaviour;
struct LuaLife;

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* L() const { return L_; }
    const std::shared_ptr<LuaLife>& life() const { return life_; }
    // The LuaState that owns L (any of its threads); null for a state made elsewhere.
    static LuaState* From(lua_State* L);

    // Compiles text (never a binary chunk) and runs it; returns its results. chunkName is what
    // error messages show ("@file.lua", "=name"). Throws LuaError.
    Args DoString(std::string_view code, const std::string& chunkName = "=chunk");
    // DoString for code that must finish within a number of Lua instructions (counted in steps
    // of ten thousand); beyond it the run ends with a LuaError saying so.
    Args DoStringWithin(std::string_view code, const std::string& chunkName, int64_t instructions);
    // Compiles text into a function without running it. Throws LuaError.
    LuaRef Load(std::string_view code, const std::string& chunkName);
    // A global, with dots walking tables: "LuaUIManager.Awake". Empty when any step is missing.
    LuaRef Global(std::string_view dottedName) const;
    Value GlobalValue(std::string_view dottedName) const;
    void SetGlobal(std::string_view name, const Value& value);
    // The scripts' require. Throws LuaError.
    Value Require(const std::string& module);
    // A full garbage-collection cycle.
    void Collect();
    // A new empty table.
    LuaRef NewTable();
    // A new sequence of the items, from 1 (a nil item leaves a hole).
    LuaRef NewArray(const Args& items);

    // The component that runs this state's routines (Lua "StartCoroutine"); observed.
    void SetRoutineHost(MonoBehaviour* host);
    MonoBehaviour* RoutineHost() const;

    // Protected call of the function below nargs arguments on the stack, with a traceback on
    // error. Leaves nresults (or all, LUA_MULTRET) results. Throws LuaError, the stack restored
    // to below the function.
    void PCall(int nargs, int nresults);

private:
    lua_State* L_ = nullptr;
    std::shared_ptr<LuaLife> life_;
    Ref<Object> routineHost_;
};

}  // namespace engine
