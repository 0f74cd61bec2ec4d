/*
 * Creates a Lua state, narrows what scripts can reach, and runs code in it through protected
 * calls. The constructor opens the libraries, wraps the file functions with path checks and then
 * runs the sandbox script, in that order. Code goes through Load to a function reference, and
 * failures come back as LuaError with the stack restored. References dropped elsewhere collect in
 * the shared LuaLife and are released at the next load, protected call or collection. The
 * destructor clears the life's pointer before closing the state, which tells remaining holders
 * that it is gone.
 */
#include "platform/lua/LuaState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <lua.hpp>

#include "platform/core/Application.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaLife.h"
#include "platform/lua/LuaConvert.h"

namespace engine {

namespace {

// Out of memory is fatal: a Lua memory error would otherwise jump over C++ frames.
void* Allocate(void*, void* ptr, size_t, size_t size) {
    // Lua frees a block by asking for size 0 and expects null back, so this case must not reach
    // the out-of-memory check.
    if (size == 0) {
        std::free(ptr);
        return nullptr;
    }
    void* p = std::realloc(ptr, size);
    if (!p) {
        std::fputs("lua: out of memory\n", stderr);
        std::abort();
    }
    return p;
}

int Panic(lua_State* L) {
    // Reached when an error is raised outside any protected call; Lua has no handler to return to,
    // so the process ends here.
    const char* msg = lua_tostring(L, -1);
    std::fprintf(stderr, "lua: unprotected error: %s\n", msg ? msg : "?");
    std::abort();
}

// Text-only loads and no way out to processes, native libraries, the process's exit or the
// debug library (it reaches upvalues and metatables the sandbox relies on); a traceback is all
// scripts need of it.
constexpr const char* kSandbox = R"lua(
local rawload, rawloadfile = load, loadfile
load = function(chunk, name, _, ...) return rawload(chunk, name, "t", ...) end
loadfile = function(file, _, ...) return rawloadfile(file, "t", ...) end
dofile = function(file) local f = assert(loadfile(file)); return f() end
os.execute = nil
os.exit = nil
os.tmpname = nil
io.popen = nil
debug = { traceback = debug.traceback }
package.loaded.debug = debug
package.loadlib = nil
package.cpath = ""
local preload = package.searchers[1]
package.searchers = { preload }
)lua";

namespace fs = std::filesystem;

// Compares whole path components, not characters: with the root /data/app, /data/app/save.txt is
// inside while /data/application is not. The caller must pass an already resolved path, since just
// the root is resolved here. An empty root contains nothing, so an unset folder does not open the
// whole disk.
bool Inside(const fs::path& path, const std::string& root) {
    if (root.empty()) return false;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec || base.empty()) return false;
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        if (b->empty()) continue;  // the trailing separator of a folder
        if (p == path.end() || *p != *b) return false;
    }
    return true;
}

// Whether a script may touch the file at path: only inside the app's folders (persistent data,
// which holds the temporary folder, and the app package). Links and ".." are resolved first.
bool AllowedFile(const char* path) {
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    // The error overloads report failure through ec, and a path that cannot be resolved counts as
    // refused.
    return Inside(full, Application::persistentDataPath()) || Inside(full, Application::dataPath()) ||
           Inside(full, Application::streamingAssetsPath());
}

// Decides whether the call may go on; on refusal writes why into msg. The C++ objects of the
// check live and die here, away from the frame that raises the Lua error.
bool CheckPaths(lua_State* L, const char* fname, int count, char* msg, size_t cap) noexcept {
    for (int i = 1; i <= count; ++i) {
        if (lua_type(L, i) != LUA_TSTRING) {
            // io.lines/io.input/io.output take a file handle or nothing; the others a name.
            if (std::strncmp(fname, "io.", 3) == 0 && std::strcmp(fname, "io.open") != 0) continue;
            std::snprintf(msg, cap, "%s: a file name is required", fname);
            return false;
        }
        const char* path = lua_tostring(L, i);
        bool ok = false;
        try {
            // The lengths differ when the Lua string holds a zero byte; the C library would stop
            // at that byte and open another name than the one the script gave.
            ok = std::strlen(path) == lua_rawlen(L, i) && AllowedFile(path);
        } catch (...) {
            // An exception must not leave this noexcept function, so a failed check counts as a
            // refusal.
            ok = false;
        }
        if (!ok) {
            std::snprintf(msg, cap, "%s: '%s' is outside the app's folders", fname, path);
            return false;
        }
    }
    return true;
}

// upvalue 1: the library function, 2: its name, 3: how many leading arguments are paths.
int GuardedFileCall(lua_State* L) {
    // A plain array, because lua_error leaves this frame by a jump and would skip the destructor
    // of a std::string. Longer messages are cut to fit.
    char msg[1200];
    const char* fname = lua_tostring(L, lua_upvalueindex(2));
    const int count = static_cast<int>(lua_tointeger(L, lua_upvalueindex(3)));
    if (!CheckPaths(L, fname, count, msg, sizeof msg)) {
        lua_pushstring(L, msg);
        return lua_error(L);
    }
    const int n = lua_gettop(L);
    // The library function goes below the arguments, which it receives unchanged, and all its
    // results are handed on.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

void GuardFiles(lua_State* L) {
    struct Entry {
        const char* table;
        const char* name;
        int paths;
    } entries[] = {{"io", "open", 1},   {"io", "lines", 1},  {"io", "input", 1}, {"io", "output", 1},
                   {"os", "remove", 1}, {"os", "rename", 2}, {nullptr, "loadfile", 1}};
    for (const auto& e : entries) {
        if (e.table) lua_getglobal(L, e.table);
        else lua_pushglobaltable(L);
        lua_getfield(L, -1, e.name);
        const std::string full = e.table ? std::string(e.table) + "." + e.name : std::string(e.name);
        lua_pushstring(L, full.c_str());
        lua_pushinteger(L, e.paths);
        // The closure takes the original function, the name and the path count off the stack as
        // its upvalues, leaving the table on top for the setfield. For os.rename the count is 2,
        // so both source and target are checked.
        lua_pushcclosure(L, &GuardedFileCall, 3);
        lua_setfield(L, -2, e.name);
        lua_pop(L, 1);
    }
}

}  // namespace

void LuaLife::DrainPending() {
    // Keeps the usual case, with nothing pending, free of the lock.
    if (!hasPending.load(std::memory_order_acquire)) return;
    std::vector<int> refs;
    {
        std::lock_guard lock(pendingLock);
        // The list is swapped out under the lock and released after it, so a thread dropping a
        // reference does not wait for the Lua calls.
        refs.swap(pendingUnrefs);
        hasPending.store(false, std::memory_order_release);
    }
    // After the state has closed the collected numbers are just discarded, since the registry they
    // index no longer exists.
    if (lua_State* s = L.load())
        for (int r : refs) luaL_unref(s, LUA_REGISTRYINDEX, r);
}

LuaState::LuaState() : life_(std::make_shared<LuaLife>()) {
    L_ = lua_newstate(&Allocate, nullptr);
    if (!L_) throw LuaError("lua: cannot create a state");
    // The owner's address goes into the state's extra space next. Lua copies that space into each
    // new thread, which lets From find the owner from a coroutine as well.
    lua_atpanic(L_, &Panic);
    *static_cast<LuaState**>(lua_getextraspace(L_)) = this;
    luaL_openlibs(L_);
    life_->L.store(L_);
    GuardFiles(L_);
    // Must follow GuardFiles: the script keeps the current loadfile in a local and builds its own
    // loadfile and dofile on it, so both pass through the path check.
    DoString(kSandbox, "=sandbox");
}

LuaState::~LuaState() {
    // References die first, so nothing releases into a closing state.
    life_->L.store(nullptr);
    lua_close(L_);
}

LuaState* LuaState::From(lua_State* L) { return *static_cast<LuaState**>(lua_getextraspace(L)); }

int TracebackHandler(lua_State* S) {
    const char* msg = lua_tostring(S, 1);
    // An error value may be any Lua value. Strings and numbers are used as text, others through
    // __tostring, and the rest are described by their type.
    if (!msg) {
        if (luaL_callmeta(S, 1, "__tostring") && lua_type(S, -1) == LUA_TSTRING) msg = lua_tostring(S, -1);
        else msg = lua_pushfstring(S, "(a %s value was raised)", luaL_typename(S, 1));
    }
    // Level 1 leaves this handler itself out of the traceback.
    luaL_traceback(S, S, msg, 1);
    return 1;
}

void ThrowCallError(lua_State* L, int base) {
    size_t n = 0;
    const char* msg = lua_tolstring(L, -1, &n);
    // Copied before the stack is cut, since the message may be collected once it is off the stack.
    std::string text = msg ? std::string(msg, n) : std::string("lua error");
    lua_settop(L, base);
    throw LuaError(text);
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    // The handler takes the function's slot and moves the function up by one. With 5 values and
    // nargs 2 the function is at 3; the handler goes to 3 and the function to 4. On failure the
    // stack is cut to 2, and on success slot 3 is removed from below the results.
    const int fn = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &TracebackHandler);
    lua_insert(L, fn);
    if (lua_pcall(L, nargs, nresults, fn) != LUA_OK) ThrowCallError(L, fn - 1);
    lua_remove(L, fn);
}

void LuaState::PCall(int nargs, int nresults) {
    life_->DrainPending();
    ProtectedCall(L_, nargs, nresults);
}

LuaRef LuaState::Load(std::string_view code, const std::string& chunkName) {
    life_->DrainPending();
    if (luaL_loadbufferx(L_, code.data(), code.size(), chunkName.c_str(), "t") != LUA_OK) {
        std::string msg = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "load failed";
        lua_pop(L_, 1);
        throw LuaError(msg);
    }
    LuaRef f = LuaRef::FromStack(L_, -1);
    lua_pop(L_, 1);
    return f;
}

Args LuaState::DoString(std::string_view code, const std::string& chunkName) { return Load(code, chunkName).Call(); }

namespace {
constexpr int kCountEvery = 10000;
thread_local int64_t t_instructionsLeft = 0;  // one budgeted run per thread at a time

void CountInstructions(lua_State* L, lua_Debug*) {
    // The hook runs once per 10000 instructions. A budget of 25000 goes to 15000, 5000 and then
    // -5000, so the run ends at about 30000 instructions.
    t_instructionsLeft -= kCountEvery;
    if (t_instructionsLeft < 0) luaL_error(L, "the code did not finish within its instruction budget");
}
}  // namespace

Args LuaState::DoStringWithin(std::string_view code, const std::string& chunkName, int64_t instructions) {
    // Compiled before the hook is set, so compiling does not spend the budget.
    LuaRef fn = Load(code, chunkName);
    t_instructionsLeft = instructions;
    lua_sethook(L_, &CountInstructions, LUA_MASKCOUNT, kCountEvery);
    try {
        Args results = fn.Call();
        lua_sethook(L_, nullptr, 0, 0);
        return results;
    } catch (...) {
        // The hook must go on this path too, or later unrelated calls would keep counting against
        // the used-up budget.
        lua_sethook(L_, nullptr, 0, 0);
        throw;
    }
}

LuaRef LuaState::Global(std::string_view dottedName) const {
    lua_pushglobaltable(L_);
    size_t start = 0;
    while (true) {
        const size_t dot = dottedName.find('.', start);
        const std::string part(dottedName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!lua_istable(L_, -1)) {
            lua_pop(L_, 1);
            return {};
        }
        lua_pushlstring(L_, part.data(), part.size());
        // Raw access runs no metamethods, so a lookup cannot raise a script error outside a
        // protected call. For "LuaUIManager.Awake" the first pass finds the dot at 12 and reads
        // "LuaUIManager"; the next starts at 13, reads "Awake" and ends the loop.
        lua_rawget(L_, -2);
        lua_remove(L_, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    LuaRef r = LuaRef::FromStack(L_, -1);
    lua_pop(L_, 1);
    return r;
}

Value LuaState::GlobalValue(std::string_view dottedName) const {
    LuaRef r = Global(dottedName);
    if (!r) return {};
    r.Push(L_);
    Value v = ToValue(L_, -1);
    lua_pop(L_, 1);
    return v;
}

void LuaState::SetGlobal(std::string_view name, const Value& value) {
    lua_pushglobaltable(L_);
    lua_pushlstring(L_, name.data(), name.size());
    try {
        PushValue(L_, value);
    } catch (...) {
        // Takes the global table and the name off again, so a value that cannot be pushed leaves
        // the stack as it was.
        lua_pop(L_, 2);
        throw;
    }
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
}

Value LuaState::Require(const std::string& module) {
    lua_getglobal(L_, "require");
    lua_pushlstring(L_, module.data(), module.size());
    PCall(1, 1);
    Value v = ToValue(L_, -1);
    lua_pop(L_, 1);
    return v;
}

void LuaState::Collect() {
    // Pending references go first, because the values they hold would otherwise survive this
    // cycle.
    life_->DrainPending();
    lua_gc(L_, LUA_GCCOLLECT, 0);
}

LuaRef LuaState::NewTable() {
    lua_newtable(L_);
    LuaRef t = LuaRef::FromStack(L_, -1);
    lua_pop(L_, 1);
    return t;
}

LuaRef LuaState::NewArray(const Args& items) {
    LuaConvert<Args>::Push(L_, items);
    LuaRef t = LuaRef::FromStack(L_, -1);
    lua_pop(L_, 1);
    return t;
}

void LuaState::SetRoutineHost(MonoBehaviour* host) { routineHost_ = Ref<Object>(host); }
// Gives null when no host is set or when the object is not a MonoBehaviour, so callers must check
// it on each use.
MonoBehaviour* LuaState::RoutineHost() const { return dynamic_cast<MonoBehaviour*>(routineHost_.get()); }

}  // namespace engine
