#pragma once
// A Lua value (function, table, userdata, ...) held from C++. The reference is RAII: the value
// stays alive in its state while some LuaRef to it exists, and is released when the last one
// goes. A reference never outlives its state's memory: once the state is closed, every
// reference reads as dead, and a call or a field read through it throws LuaError.
//
// References may be dropped on any thread (a bus callback copied by the socket's receive thread
// can be the last holder): a release off the state's thread is queued and done by the state's
// own thread at its next call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

struct lua_State;

namespace engine {

struct LuaLife;

// The shared part of a reference; the identity and "is a table" test of ScriptRef, so a Lua
// table can be the owner of bus registrations.
class LuaRefCore final : public ScriptRef {
public:
    LuaRefCore(std::shared_ptr<LuaLife> life, int ref, int type, const void* identity);
    ~LuaRefCore() override;
    const void* identity() const override { return identity_; }
    bool isTable() const override;
    std::string ToString() const override;

    int ref() const { return ref_; }
    int type() const { return type_; }
    // The state while it is open; null once closed.
    lua_State* state() const;
    const std::shared_ptr<LuaLife>& life() const { return life_; }

private:
    std::shared_ptr<LuaLife> life_;
    int ref_;
    int type_;
    const void* identity_;
};

class LuaRef {
public:
    LuaRef() = default;
    explicit LuaRef(std::shared_ptr<LuaRefCore> core) : core_(std::move(core)) {}
    // Takes the value at index idx of L (the stack is unchanged). Nil gives an empty reference.
    static LuaRef FromStack(lua_State* L, int idx);

    // Holds a non-nil value (the state may have been closed since).
    bool valid() const { return core_ != nullptr; }
    explicit operator bool() const { return valid(); }
    // The state is still open.
    bool alive() const;
    bool isFunction() const;
    // The declared parameters of a Lua function and whether it takes more ("..."); a C
    // function answers {0, true}. Throws LuaError when the value is no function.
    struct Parameters {
        int count = 0;
        bool variadic = false;
    };
    Parameters ParametersOf() const;
    bool isTable() const;
    const void* identity() const { return core_ ? core_->identity() : nullptr; }
    const std::shared_ptr<LuaRefCore>& core() const { return core_; }

    // Calls the value (a function, or anything with __call) under a protected call and returns
    // its results. Throws LuaError with the script's message and traceback, or when the state
    // is closed or the reference is empty.
    Args Call(const Args& args = {}) const;
    // The same call with first as the first argument before args, its results dropped: for hot
    // paths, which then copy no arguments and collect no results.
    void CallDiscarding(std::string_view first, const Args& args) const;
    // A field of a table (raw read), as a reference; empty when absent.
    LuaRef Get(std::string_view key) const;
    // A field of a table (raw read), as a value.
    Value GetValue(std::string_view key) const;
    // An element of a sequence (raw read), as a value.
    Value ItemValue(int64_t index) const;
    void Set(std::string_view key, const Value& value) const;
    // value[key] as the scripts read it, metatables included (an instance table finds its
    // class's functions); empty when absent. Protected: an __index that fails throws LuaError.
    LuaRef Index(std::string_view key) const;
    // Visits every key and value of a table (raw, in no stated order). The table must not gain
    // keys during the walk; an exception from visit ends it and reaches the caller.
    void ForEach(const std::function<void(const Value& key, const Value& value)>& visit) const;

    // Pushes the value onto L's stack; nil when empty. Throws LuaError when the state is closed
    // or L belongs to another state.
    void Push(lua_State* L) const;
    // The reference as a payload value (Kind::Script); nil when empty.
    Value ToValue() const;
    // The reference a payload value holds, when it is one of this runtime's; empty otherwise.
    static LuaRef FromValue(const Value& v);

    void reset() { core_.reset(); }
    friend bool operator==(const LuaRef& a, const LuaRef& b) { return a.identity() == b.identity(); }

    // The open state on its own thread, for what the binding layer does through the reference;
    // throws LuaError naming what otherwise.
    lua_State* StateOrThrow(const char* what) const;

private:
    // Pushes the table and its field key (raw read); the caller pops both.
    lua_State* PushField(std::string_view key) const;
    std::shared_ptr<LuaRefCore> core_;
};

}  // namespace engine
