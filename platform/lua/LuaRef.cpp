/*
 * Holds Lua values from C++ as numbered slots in the Lua registry: FromStack takes a slot, and the
 * shared core gives it back when its last holder goes. Work on a held value starts at
 * StateOrThrow, which turns an empty reference, a closed state or a foreign thread into LuaError;
 * the value is then fetched from its slot and used on the stack. Field reads, writes and walks are
 * raw and run no metamethods, whereas Index and the calls can run script code and so go through
 * protected calls.
 */
#include "platform/lua/LuaRef.h"

#include <lua.hpp>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaLife.h"
#include "platform/lua/LuaConvert.h"
#include "platform/lua/LuaState.h"

namespace engine {

LuaRefCore::LuaRefCore(std::shared_ptr<LuaLife> life, int ref, int type, const void* identity)
    : life_(std::move(life)), ref_(ref), type_(type), identity_(identity) {}

LuaRefCore::~LuaRefCore() {
    lua_State* L = life_->L.load();
    if (!L) return;  // the state is gone, and its registry with it
    if (std::this_thread::get_id() == life_->thread) {
        luaL_unref(L, LUA_REGISTRYINDEX, ref_);
        return;
    }
    // A Lua state must not be touched from two threads at once, so only the slot number is queued
    // here. The flag is set after the push, letting the state's thread test for work without
    // taking the lock.
    std::lock_guard lock(life_->pendingLock);
    life_->pendingUnrefs.push_back(ref_);
    life_->hasPending.store(true, std::memory_order_release);
}

bool LuaRefCore::isTable() const { return type_ == LUA_TTABLE; }
// Gives the type's name, such as "table", not the contents; the type was recorded at creation, so
// this works after the state closes too.
std::string LuaRefCore::ToString() const { return lua_typename(nullptr, type_); }
lua_State* LuaRefCore::state() const { return life_->L.load(); }

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    const int type = lua_type(L, idx);
    if (type == LUA_TNIL || type == LUA_TNONE) return {};
    LuaState* owner = LuaState::From(L);
    if (!owner) throw LuaError("lua: a reference into a state the client did not make");
    const void* identity = lua_topointer(L, idx);
    // luaL_ref pops what it stores, so it is given a copy and the caller's value stays in place.
    lua_pushvalue(L, idx);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return LuaRef(std::make_shared<LuaRefCore>(owner->life(), ref, type, identity));
}

bool LuaRef::alive() const { return core_ && core_->state(); }
bool LuaRef::isFunction() const { return core_ && core_->type() == LUA_TFUNCTION; }
bool LuaRef::isTable() const { return core_ && core_->type() == LUA_TTABLE; }

lua_State* LuaRef::StateOrThrow(const char* what) const {
    if (!core_) throw LuaError(std::string("lua: ") + what + " through an empty reference");
    lua_State* L = core_->state();
    if (!L) throw LuaError(std::string("lua: ") + what + " through a reference whose Lua state is closed");
    if (std::this_thread::get_id() != core_->life()->thread)
        throw LuaError(std::string("lua: ") + what + " off the Lua state's thread");
    return L;
}

void LuaRef::Push(lua_State* L) const {
    if (!core_) {
        lua_pushnil(L);
        return;
    }
    lua_State* own = StateOrThrow("push");
    LuaState* target = LuaState::From(L);
    // A slot number means something only in its own registry: slot 7 elsewhere would be an
    // unrelated value. Owners are compared, not L itself, because a coroutine has its own
    // lua_State but shares the registry.
    if (!target || target->L() != own)
        throw LuaError("lua: a reference pushed onto another state");
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
}

Args LuaRef::Call(const Args& args) const {
    lua_State* L = StateOrThrow("call");
    const int nargs = static_cast<int>(args.size());
    const int base = lua_detail::BeginCall(L, *this, nargs);
    try {
        PushArgsInRoom(L, args);
    } catch (...) {
        // Drops the handler and function that BeginCall pushed, with any arguments already
        // converted.
        lua_settop(L, base);
        throw;
    }
    return lua_detail::FinishCall(L, base, nargs);
}

void LuaRef::CallDiscarding(std::string_view first, const Args& args) const {
    lua_State* L = StateOrThrow("call");
    const auto& life = core_->life();
    // Frees slots queued by other threads before the call; when none wait, the cost is one atomic
    // load.
    if (life->hasPending.load(std::memory_order_acquire)) life->DrainPending();
    const int base = lua_gettop(L);
    const int nargs = static_cast<int>(args.size()) + 1;
    // With two args, nargs is 3 and seven slots are requested: handler, function, first and two
    // args use five, leaving two spare.
    CheckStack(L, nargs + 4);
    // The handler goes below the function, so nothing needs moving around the call.
    lua_pushcfunction(L, &TracebackHandler);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
    lua_pushlstring(L, first.data(), first.size());
    try {
        PushArgsInRoom(L, args);
    } catch (...) {
        lua_settop(L, base);
        throw;
    }
    // The handler sits at base + 1, an index that stays right however many arguments lie above it.
    // No results are requested, so after success only the handler is left to drop.
    if (lua_pcall(L, nargs, 0, base + 1) != LUA_OK) ThrowCallError(L, base);
    lua_settop(L, base);
}

lua_State* LuaRef::PushField(std::string_view key) const {
    lua_State* L = StateOrThrow("field read");
    if (!isTable()) throw LuaError("lua: field read of a " + core_->ToString() + " value");
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
    lua_pushlstring(L, key.data(), key.size());
    // The raw read replaces the key with the field's value, nil when absent, so the caller finds
    // the value at -1 and the table at -2.
    lua_rawget(L, -2);
    return L;
}

LuaRef LuaRef::Get(std::string_view key) const {
    lua_State* L = PushField(key);
    LuaRef r = FromStack(L, -1);
    lua_pop(L, 2);
    return r;
}

Value LuaRef::GetValue(std::string_view key) const {
    lua_State* L = PushField(key);
    Value v = engine::ToValue(L, -1);
    lua_pop(L, 2);
    return v;
}

Value LuaRef::ItemValue(int64_t index) const {
    lua_State* L = StateOrThrow("element read");
    if (!isTable()) throw LuaError("lua: element read of a " + core_->ToString() + " value");
    CheckStack(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
    // The index goes to Lua unchanged, so a sequence's first element is 1; a missing element reads
    // as nil.
    lua_rawgeti(L, -1, static_cast<lua_Integer>(index));
    Value v = engine::ToValue(L, -1);
    lua_pop(L, 2);
    return v;
}

LuaRef LuaRef::Index(std::string_view key) const {
    lua_State* L = StateOrThrow("index");
    CheckStack(L, 4);
    const int top = lua_gettop(L);
    // A lookup may run an __index function that raises an error. Doing it inside a C function
    // under ProtectedCall keeps that error from jumping over C++ frames. The function sees the
    // value at 1 and the key at 2, and the lookup replaces the key with the result.
    lua_pushcfunction(L, [](lua_State* S) {
        lua_gettable(S, 1);
        return 1;
    });
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
    lua_pushlstring(L, key.data(), key.size());
    ProtectedCall(L, 2, 1);
    LuaRef r = FromStack(L, -1);
    lua_settop(L, top);
    return r;
}

LuaRef::Parameters LuaRef::ParametersOf() const {
    lua_State* L = StateOrThrow("parameters");
    if (!isFunction()) throw LuaError("lua: parameters of a " + core_->ToString() + " value");
    CheckStack(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
    lua_Debug ar{};
    lua_getinfo(L, ">u", &ar);  // pops the function
    return {ar.nparams, ar.isvararg != 0};
}

void LuaRef::ForEach(const std::function<void(const Value& key, const Value& value)>& visit) const {
    lua_State* L = StateOrThrow("walk");
    if (!isTable()) throw LuaError("lua: walk of a " + core_->ToString() + " value");
    CheckStack(L, 4);
    const int base = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
    lua_pushnil(L);
    try {
        // Each step pops the previous key and pushes the next pair; at the end it pushes nothing.
        // That is why the loop pops the value alone.
        while (lua_next(L, base + 1) != 0) {
            // The key stays on the stack for the next step; reading it converts nothing in place.
            visit(engine::ToValue(L, -2), engine::ToValue(L, -1));
            lua_pop(L, 1);
        }
    } catch (...) {
        // Resetting to base clears the table, key and value together, wherever the walk stopped.
        lua_settop(L, base);
        throw;
    }
    lua_settop(L, base);
}

void LuaRef::Set(std::string_view key, const Value& value) const {
    lua_State* L = StateOrThrow("field write");
    if (!isTable()) throw LuaError("lua: field write of a " + core_->ToString() + " value");
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref());
    lua_pushlstring(L, key.data(), key.size());
    try {
        PushValue(L, value);
    } catch (...) {
        lua_pop(L, 2);
        throw;
    }
    // Takes key and value off the stack, leaving the table for the final pop. Storing nil removes
    // the field.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

Value LuaRef::ToValue() const {
    if (!core_) return {};
    // Shares the core rather than taking a new slot, so the Value alone can keep the Lua value
    // referenced.
    return Value(std::static_pointer_cast<ScriptRef>(core_));
}

LuaRef LuaRef::FromValue(const Value& v) {
    if (v.kind() != Value::Kind::Script) return {};
    // A script reference of another kind fails the cast and gives a null core, which is an empty
    // reference.
    auto core = std::dynamic_pointer_cast<LuaRefCore>(v.AsScript());
    return LuaRef(std::move(core));
}

}  // namespace engine
