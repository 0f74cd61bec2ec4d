#pragma once
// The one place where values move between C++ and a Lua stack. Everything else in the client
// (bound functions, references, calls into scripts, routines) converts through it.
//
// engine::Value both ways: nil, booleans, integers (Int and UInt; a UInt beyond the int64 range
// goes as a float), Double and Float as numbers, strings, bytes (as Lua strings), JSON (objects
// as tables, arrays as sequences from 1, null as nil), engine objects (as the bound class of
// their type, nil once destroyed), script references, and callables (as Lua functions). Back
// from Lua: integers as Int, other numbers as Double, strings as String, engine objects as
// object references, and every other value (tables, functions, other userdata) as a script
// reference.
//
// Typed conversions (LuaConvert<T>): bool, integers (range-checked), floating point, enums,
// strings, Value, LuaRef, Args and vectors (sequences), optional texts, callbacks
// (a Lua function given where C++ takes a std::function), bound classes (pointers and references
// observe, values are copied into Lua-owned boxes, shared pointers keep the instance alive).
//
// Value conversions never raise a Lua error; a value that cannot be moved throws a C++
// exception. Typed reads of arguments throw std::invalid_argument naming the argument, which
// the bound function turns into a Lua error once its C++ frames are gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"

struct lua_State;

namespace engine {

void PushValue(lua_State* L, const Value& v);
void PushArgs(lua_State* L, const Args& args);
// PushArgs for a caller that made room for one slot per argument already.
void PushArgsInRoom(lua_State* L, const Args& args);
Value ToValue(lua_State* L, int idx);
// The values from index first to the top of the stack.
Args ValuesFrom(lua_State* L, int first);

namespace lua_detail {

// What the bindings know of one published class, process-wide.
struct ClassInfo {
    std::string name;
    void (*destroy)(void*) = nullptr;  // deletes an owned instance
    Object* (*toObject)(void*) = nullptr;  // engine objects only
    void* (*fromObject)(Object*) = nullptr;
};

template <class T>
ClassInfo& InfoOf() {
    static ClassInfo info;
    return info;
}
// The class published for an engine type name (GetTypeName), or null.
const ClassInfo* FindByTypeName(std::string_view typeName);
void RegisterTypeName(std::string_view typeName, const ClassInfo* info);

// One callable of an overload set: the number of Lua arguments it takes (-1: any) and the
// call, which reads its arguments from index 1 and returns how many results it pushed.
struct Invoker {
    int arity;
    std::function<int(lua_State*)> fn;
};
// Pushes a C closure that dispatches to the invokers by argument count (LuaBind.cpp).
void PushOverloads(lua_State* L, std::string name, std::vector<Invoker> invokers);

// Userdata of a bound instance.
struct Box {
    void* ptr = nullptr;
    const ClassInfo* info = nullptr;
    std::shared_ptr<detail::Life> life;  // engine objects: tells whether ptr still lives
    bool owned = false;
    std::shared_ptr<const void> keep;  // a shared instance: held while Lua holds the box
};
// The box at idx, or null when the value is no bound instance.
Box* ToBox(lua_State* L, int idx);
// The instance pointer of a box of class info (or of an engine object that dynamic_casts to
// it); null when the box is of another class or the object was destroyed.
void* BoxPointer(const Box& box, const ClassInfo& info);
void PushBox(lua_State* L, void* ptr, const ClassInfo& info, bool owned, std::shared_ptr<detail::Life> life,
             std::shared_ptr<const void> keep = nullptr);
// Pushes an engine object as its published class (or as a plain object); nil when null or dead.
void PushObject(lua_State* L, Object* o);
// The finaliser, text and equality of boxes, and the key that marks a box metatable, set on the
// table at the top of the stack.
void SetBoxMetaFields(lua_State* L);
// The registry key of a class's instance metatable.
std::string ClassMetatableKey(const ClassInfo& info);
// What getmetatable answers for our userdata and class tables: scripts never reach the
// metatables themselves, so they can neither call a finaliser nor change a method table.
inline constexpr const char* kLockedMetatable = "locked";

[[noreturn]] void ArgError(lua_State* L, int idx, const char* expected);
// Checked reads of one stack slot; they throw (ArgError) instead of raising Lua errors.
int64_t IntegerAt(lua_State* L, int i);
double NumberAt(lua_State* L, int i);
bool NilAt(lua_State* L, int i);
void PopOne(lua_State* L);

// A newly made instance that Lua owns.
template <class T>
struct Owned {
    T* p;
};

// Class types with a conversion of their own (all other classes are bound classes).
template <class T>
struct IsConverted : std::false_type {};
template <>
struct IsConverted<std::string> : std::true_type {};
template <>
struct IsConverted<std::string_view> : std::true_type {};
template <>
struct IsConverted<Value> : std::true_type {};
template <>
struct IsConverted<LuaRef> : std::true_type {};
template <class E>
struct IsConverted<std::vector<E>> : std::true_type {};
template <>
struct IsConverted<std::optional<std::string>> : std::true_type {};
template <class S>
struct IsConverted<std::function<S>> : std::true_type {};
template <class T>
struct IsConverted<Owned<T>> : std::true_type {};
template <class T>
struct IsConverted<std::shared_ptr<T>> : std::true_type {};

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

}  // namespace lua_detail

// A new instance handed to the scripts, which own it from then on: LuaOwned<T>{new T(...)}.
template <class T>
using LuaOwned = lua_detail::Owned<T>;

// Conversions of one C++ type: Get reads the argument at index i, Push pushes one value.
template <class T, class = void>
struct LuaConvert;

template <>
struct LuaConvert<bool> {
    static bool Get(lua_State* L, int i);
    static void Push(lua_State* L, bool v);
};
template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T Get(lua_State* L, int i) {
        int64_t v = lua_detail::IntegerAt(L, i);
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0) lua_detail::ArgError(L, i, "non-negative integer");
        }
        if (static_cast<int64_t>(static_cast<T>(v)) != v) lua_detail::ArgError(L, i, "integer in range");
        return static_cast<T>(v);
    }
    static void Push(lua_State* L, T v) { PushValue(L, Value(v)); }
};
template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T Get(lua_State* L, int i) { return static_cast<T>(lua_detail::NumberAt(L, i)); }
    static void Push(lua_State* L, T v) { PushValue(L, Value(static_cast<double>(v))); }
};
template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_enum_v<T>>> {
    static T Get(lua_State* L, int i) { return static_cast<T>(LuaConvert<int64_t>::Get(L, i)); }
    static void Push(lua_State* L, T v) { PushValue(L, Value(static_cast<int64_t>(v))); }
};
template <>
struct LuaConvert<std::string> {
    static std::string Get(lua_State* L, int i);
    static void Push(lua_State* L, const std::string& v);
};
template <>
struct LuaConvert<std::string_view> {
    static std::string_view Get(lua_State* L, int i);  // valid while the value is on the stack
    static void Push(lua_State* L, std::string_view v);
};
template <>
struct LuaConvert<const char*> {
    static const char* Get(lua_State* L, int i);
    static void Push(lua_State* L, const char* v);
};
template <>
struct LuaConvert<Value> {
    static Value Get(lua_State* L, int i) { return ToValue(L, i); }
    static void Push(lua_State* L, const Value& v) { PushValue(L, v); }
};
template <>
struct LuaConvert<LuaRef> {
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
};
template <>
struct LuaConvert<Args> {
    static Args Get(lua_State* L, int i);  // a sequence
    static void Push(lua_State* L, const Args& v);
};
template <class E>
struct LuaConvert<std::vector<E>, std::enable_if_t<!std::is_same_v<E, Value>>> {
    static std::vector<E> Get(lua_State* L, int i) {
        std::vector<E> out;
        for (auto& v : LuaConvert<Args>::Get(L, i)) {
            PushValue(L, v);
            try {
                out.push_back(LuaConvert<E>::Get(L, -1));
            } catch (...) {
                lua_detail::PopOne(L);
                throw;
            }
            lua_detail::PopOne(L);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<E>& v) {
        Args a;
        for (auto& e : v) a.emplace_back(e);
        LuaConvert<Args>::Push(L, a);
    }
};
// The optional texts scripts pass: only a Lua string is a text; nil, and any other value, is
// none. Pushed back, none is nil.
template <>
struct LuaConvert<std::optional<std::string>> {
    static std::optional<std::string> Get(lua_State* L, int i);
    static void Push(lua_State* L, const std::optional<std::string>& v);
};

// Calls fn with typed arguments, each pushed by its own conversion, and returns the results.
// Throws LuaError as LuaRef::Call does.
template <class... A>
Args CallLua(const LuaRef& fn, const A&... a);

// A Lua function given where C++ takes a callback. Its arguments go by their own conversions;
// its first result is converted to R. A script error inside it reaches the C++ caller as
// LuaError, as does a call once the state is closed.
template <class R, class... A>
struct LuaConvert<std::function<R(A...)>> {
    static std::function<R(A...)> Get(lua_State* L, int i) {
        LuaRef fn = LuaRef::FromStack(L, i);
        if (!fn) return nullptr;
        if (!fn.isFunction()) lua_detail::ArgError(L, i, "function");
        return [fn](A... a) -> R {
            Args results = CallLua<lua_detail::Bare<A>...>(fn, a...);
            if constexpr (!std::is_void_v<R>) {
                return FromValue(results.empty() ? Value() : results[0]);
            }
        };
    }
    static R FromValue(const Value& v) {
        if constexpr (std::is_same_v<R, Value>) return v;
        else if constexpr (std::is_same_v<R, bool>) return v.isBool() ? v.AsBool() : !v.isNil();
        else if constexpr (std::is_arithmetic_v<R>) return v.isNumber() ? static_cast<R>(v.AsDouble()) : R{};
        else if constexpr (std::is_same_v<R, std::string>) return v.ToString();
        else return R{};
    }
};
// Bound classes: pointers and references observe, values are copied into Lua-owned boxes.
template <class T>
struct LuaConvert<T*, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_cv_t<T>;
    static T* Get(lua_State* L, int i) {
        lua_detail::Box* b = lua_detail::ToBox(L, i);
        if (!b) {
            if (lua_detail::NilAt(L, i)) return nullptr;
            lua_detail::ArgError(L, i, lua_detail::InfoOf<U>().name.c_str());
        }
        void* p = lua_detail::BoxPointer(*b, lua_detail::InfoOf<U>());
        if (!p && !(b->life && !b->life->object.load())) lua_detail::ArgError(L, i, lua_detail::InfoOf<U>().name.c_str());
        return static_cast<T*>(p);
    }
    static void Push(lua_State* L, T* p) {
        if constexpr (std::is_base_of_v<Object, U>) {
            lua_detail::PushObject(L, const_cast<U*>(p));
        } else {
            if (!p) return PushValue(L, Value());
            lua_detail::PushBox(L, const_cast<U*>(p), lua_detail::InfoOf<U>(), false, nullptr);
        }
    }
};
template <class T>
struct LuaConvert<T, std::enable_if_t<std::is_class_v<T> && !lua_detail::IsConverted<T>::value>> {
    static T& Get(lua_State* L, int i) {
        T* p = LuaConvert<T*>::Get(L, i);
        if (!p) lua_detail::ArgError(L, i, lua_detail::InfoOf<T>().name.c_str());
        return *p;
    }
    static void Push(lua_State* L, const T& v) {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_base_of_v<Object, T>) {
            lua_detail::PushBox(L, new T(v), lua_detail::InfoOf<T>(), true, nullptr);
        } else {
            LuaConvert<const T*>::Push(L, &v);
        }
    }
};
// A shared instance (a single instance, say) stays alive while Lua holds it.
template <class T>
struct LuaConvert<std::shared_ptr<T>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) return PushValue(L, Value());
        lua_detail::PushBox(L, const_cast<std::remove_cv_t<T>*>(p.get()), lua_detail::InfoOf<std::remove_cv_t<T>>(), false,
                            nullptr, p);
    }
};
template <class T>
struct LuaConvert<lua_detail::Owned<T>> {
    static void Push(lua_State* L, lua_detail::Owned<T> o) { lua_detail::PushBox(L, o.p, lua_detail::InfoOf<T>(), true, nullptr); }
};

namespace lua_detail {
// The state of a live reference on its own thread; throws LuaError otherwise.
lua_State* CallableState(const LuaRef& fn);
// Pushes the function of fn (L being its own state, from CallableState) with the traceback
// handler below it; answers the stack base.
int BeginCall(lua_State* L, const LuaRef& fn, int nargs);
// Runs the call begun at base with nargs arguments pushed; collects its results.
Args FinishCall(lua_State* L, int base, int nargs);
void RestoreTop(lua_State* L, int base);
}  // namespace lua_detail

template <class... A>
Args CallLua(const LuaRef& fn, const A&... a) {
    lua_State* L = lua_detail::CallableState(fn);
    const int base = lua_detail::BeginCall(L, fn, static_cast<int>(sizeof...(A)));
    try {
        (LuaConvert<lua_detail::Bare<A>>::Push(L, a), ...);
    } catch (...) {
        lua_detail::RestoreTop(L, base);
        throw;
    }
    return lua_detail::FinishCall(L, base, static_cast<int>(sizeof...(A)));
}

// A script function as a C++ callback that may outlive the scripts: it calls fn with typed
// arguments while fn's state is open and fn is a function, and does nothing otherwise (nil
// included).
template <class... A>
std::function<void(A...)> LuaCallbackIfAlive(LuaRef fn) {
    return [fn = std::move(fn)](A... a) {
        if (fn.alive() && fn.isFunction()) CallLua<lua_detail::Bare<A>...>(fn, a...);
    };
}

}  // namespace engine
