#pragma once
// Publishing C++ classes and functions to a Lua state in a few declarative lines:
//
//   LuaClass<SocketConnect>(lua, "SocketConnect")
//       .Static("Instance", &SocketConnect::Instance)
//       .Method("Connect", &SocketConnect::Connect)
//       .Method("Send", &SocketConnect::Send)
//       .Field("num", &HeartBeat::num)
//       .StaticField("UdVersion", &Configs::UdVersion);
//   LuaFunction(lua, "Print", [](const std::string& s) { ... });
//
// A class becomes a global table (dots make nested tables: "engine.Vector2") holding its static
// functions and fields; "New" (and calling the table) runs a constructor. Instances are
// userdata: methods are called with a colon (obj:Send("x")), fields read and written with a dot.
// Several functions given under one name are overloads chosen by the number of arguments.
//
// Ownership: an instance made by a constructor, or returned by value, belongs to Lua (deleted
// when collected); a pointer or reference returned to Lua is observed: for engine objects
// through their life handle, so a destroyed object reads as nil in arguments and a call on it
// is an error, never a dangling access.
//
// Errors: a C++ exception thrown by a bound function becomes a Lua error with its text, raised
// only after the C++ frames of the call are gone. Wrong argument counts or kinds are Lua errors
// naming the function and the argument.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"

struct lua_State;

namespace engine {

class LuaState;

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

// Pushes a C closure that dispatches to the invokers by argument count.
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

[[noreturn]] void ArgError(lua_State* L, int idx, const char* expected);
// Checked reads of one stack slot; they throw (ArgError) instead of raising Lua errors.
int64_t IntegerAt(lua_State* L, int i);
double NumberAt(lua_State* L, int i);
bool NilAt(lua_State* L, int i);
void PopOne(lua_State* L);
// The number of arguments of the current call.
int ArgCount(lua_State* L);

// Builds (or reopens) the global class table and instance metatable of a class.
struct ClassTables {
    LuaRef table;       // the global table: statics, "New"
    LuaRef metatable;   // the instances' metatable
    LuaRef methods;     // name -> function
    LuaRef getters;     // name -> function(self)
    LuaRef setters;     // name -> function(self, value)
    LuaRef staticGetters;
    LuaRef staticSetters;
};
ClassTables OpenClass(LuaState& lua, const std::string& name, const ClassInfo& info);
// Sets t[name] = the overload set (merging with overloads already set under that name).
void SetOverloads(lua_State* L, const LuaRef& t, const std::string& name, std::vector<Invoker> invokers);
void SetGlobalFunction(LuaState& lua, const std::string& dottedName, std::vector<Invoker> invokers);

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
template <class S>
struct IsConverted<std::function<S>> : std::true_type {};
template <class T>
struct IsConverted<Owned<T>> : std::true_type {};
template <class T>
struct IsConverted<std::shared_ptr<T>> : std::true_type {};

// Conversions of one C++ type.
template <class T, class = void>
struct Stack;

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <>
struct Stack<bool> {
    static bool Get(lua_State* L, int i);
    static void Push(lua_State* L, bool v);
};
template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T Get(lua_State* L, int i) {
        int64_t v = IntegerAt(L, i);
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0) ArgError(L, i, "non-negative integer");
        }
        if (static_cast<int64_t>(static_cast<T>(v)) != v) ArgError(L, i, "integer in range");
        return static_cast<T>(v);
    }
    static void Push(lua_State* L, T v) { PushValue(L, Value(v)); }
};
template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T Get(lua_State* L, int i) { return static_cast<T>(NumberAt(L, i)); }
    static void Push(lua_State* L, T v) { PushValue(L, Value(static_cast<double>(v))); }
};
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static T Get(lua_State* L, int i) { return static_cast<T>(Stack<int64_t>::Get(L, i)); }
    static void Push(lua_State* L, T v) { PushValue(L, Value(static_cast<int64_t>(v))); }
};
template <>
struct Stack<std::string> {
    static std::string Get(lua_State* L, int i);
    static void Push(lua_State* L, const std::string& v);
};
template <>
struct Stack<std::string_view> {
    static std::string_view Get(lua_State* L, int i);  // valid while the value is on the stack
    static void Push(lua_State* L, std::string_view v);
};
template <>
struct Stack<const char*> {
    static const char* Get(lua_State* L, int i);
    static void Push(lua_State* L, const char* v);
};
template <>
struct Stack<Value> {
    static Value Get(lua_State* L, int i) { return ToValue(L, i); }
    static void Push(lua_State* L, const Value& v) { PushValue(L, v); }
};
template <>
struct Stack<LuaRef> {
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
};
template <>
struct Stack<Args> {
    static Args Get(lua_State* L, int i);  // a sequence
    static void Push(lua_State* L, const Args& v);
};
template <class E>
struct Stack<std::vector<E>, std::enable_if_t<!std::is_same_v<E, Value>>> {
    static std::vector<E> Get(lua_State* L, int i) {
        std::vector<E> out;
        for (auto& v : Stack<Args>::Get(L, i)) {
            PushValue(L, v);
            try {
                out.push_back(Stack<E>::Get(L, -1));
            } catch (...) {
                PopOne(L);
                throw;
            }
            PopOne(L);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<E>& v) {
        Args a;
        for (auto& e : v) a.emplace_back(e);
        Stack<Args>::Push(L, a);
    }
};
// A Lua function given where C++ takes a callback. Its arguments go as Values; its first
// result is converted to R. A script error inside it reaches the C++ caller as LuaError.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    static std::function<R(A...)> Get(lua_State* L, int i) {
        LuaRef fn = LuaRef::FromStack(L, i);
        if (!fn) return nullptr;
        if (!fn.isFunction()) ArgError(L, i, "function");
        return [fn](A... a) -> R {
            Args results = fn.Call(Args{Value(a)...});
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
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    using U = std::remove_cv_t<T>;
    static T* Get(lua_State* L, int i) {
        Box* b = ToBox(L, i);
        if (!b) {
            if (NilAt(L, i)) return nullptr;
            ArgError(L, i, InfoOf<U>().name.c_str());
        }
        void* p = BoxPointer(*b, InfoOf<U>());
        if (!p && !(b->life && !b->life->object.load())) ArgError(L, i, InfoOf<U>().name.c_str());
        return static_cast<T*>(p);
    }
    static void Push(lua_State* L, T* p) {
        if constexpr (std::is_base_of_v<Object, U>) {
            PushObject(L, const_cast<U*>(p));
        } else {
            if (!p) return PushValue(L, Value());
            PushBox(L, const_cast<U*>(p), InfoOf<U>(), false, nullptr);
        }
    }
};
template <class T>
struct Stack<T, std::enable_if_t<std::is_class_v<T> && !IsConverted<T>::value>> {
    static T& Get(lua_State* L, int i) {
        T* p = Stack<T*>::Get(L, i);
        if (!p) ArgError(L, i, InfoOf<T>().name.c_str());
        return *p;
    }
    static void Push(lua_State* L, const T& v) {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_base_of_v<Object, T>) {
            PushBox(L, new T(v), InfoOf<T>(), true, nullptr);
        } else {
            Stack<const T*>::Push(L, &v);
        }
    }
};

// A shared instance (a single instance, say) stays alive while Lua holds it.
template <class T>
struct Stack<std::shared_ptr<T>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) return PushValue(L, Value());
        PushBox(L, const_cast<std::remove_cv_t<T>*>(p.get()), InfoOf<std::remove_cv_t<T>>(), false, nullptr, p);
    }
};
template <class T>
struct Stack<Owned<T>> {
    static void Push(lua_State* L, Owned<T> o) { PushBox(L, o.p, InfoOf<T>(), true, nullptr); }
};

// Reading the arguments of a C++ signature from Lua indices first, first + 1, ...
template <class... A, size_t... I>
std::tuple<decltype(Stack<Bare<A>>::Get(nullptr, 0))...> ReadArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, std::index_sequence<I...>) {
    return std::tuple<decltype(Stack<Bare<A>>::Get(nullptr, 0))...>{Stack<Bare<A>>::Get(L, first + static_cast<int>(I))...};
}

template <class R>
int PushResult(lua_State* L, R&& r) {
    if constexpr (std::is_pointer_v<Bare<R>>) {
        Stack<Bare<R>>::Push(L, r);
    } else if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<Bare<R>> && !IsConverted<Bare<R>>::value) {
        Stack<Bare<R>*>::Push(L, &r);  // a reference is observed
    } else {
        Stack<Bare<R>>::Push(L, r);
    }
    return 1;
}

template <class R, class... A, class F>
Invoker MakeInvoker(F f, int offset) {
    // offset: Lua indices before the first C++ argument (0 for free functions).
    return Invoker{static_cast<int>(sizeof...(A)) + offset, [f = std::move(f), offset](lua_State* L) -> int {
                       auto args = ReadArgs<A...>(L, 1 + offset, std::index_sequence_for<A...>{});
                       if constexpr (std::is_void_v<R>) {
                           std::apply(f, args);
                           return 0;
                       } else {
                           return PushResult<R>(L, std::apply(f, args));
                       }
                   }};
}

// Free functions, function pointers and lambdas.
template <class R, class... A>
Invoker FreeInvoker(R (*fn)(A...)) {
    return MakeInvoker<R, A...>(fn, 0);
}
template <class F, class R, class... A>
Invoker LambdaInvoker(F f, R (F::*)(A...) const) {
    return MakeInvoker<R, A...>(std::move(f), 0);
}
template <class F, class R, class... A>
Invoker LambdaInvoker(F f, R (F::*)(A...)) {
    return MakeInvoker<R, A...>(std::move(f), 0);
}
template <class F>
Invoker FreeInvoker(F f) {
    return LambdaInvoker(std::move(f), &F::operator());
}

template <class T>
T& Self(lua_State* L) {
    Box* b = ToBox(L, 1);
    void* p = b ? BoxPointer(*b, InfoOf<T>()) : nullptr;
    if (!p) ArgError(L, 1, (InfoOf<T>().name + " (self; call with ':' on a live object)").c_str());
    return *static_cast<T*>(p);
}

}  // namespace lua_detail

// Publishes the class T under name. Calls chain; repeating a name adds an overload.
template <class T>
class LuaClass {
public:
    LuaClass(LuaState& lua, std::string name) : lua_(lua) {
        auto& info = lua_detail::InfoOf<T>();
        if (info.name.empty()) {
            info.name = name;
            if constexpr (std::is_destructible_v<T>) info.destroy = [](void* p) { delete static_cast<T*>(p); };
            if constexpr (std::is_base_of_v<Object, T>) {
                info.toObject = [](void* p) -> Object* { return static_cast<T*>(p); };
                info.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
            }
        }
        tables_ = lua_detail::OpenClass(lua, name, info);
    }
    // Also publishes instances of an engine type under its type name (GetTypeName), so a
    // Value holding such an object reaches Lua as this class.
    LuaClass& EngineType(std::string_view typeName) {
        lua_detail::RegisterTypeName(typeName, &lua_detail::InfoOf<T>());
        return *this;
    }
    template <class... A>
    LuaClass& Constructor() {
        auto make = [](A... a) { return lua_detail::Owned<T>{new T(std::forward<A>(a)...)}; };
        lua_detail::SetOverloads(L(), tables_.table, "New", {lua_detail::FreeInvoker(std::function<lua_detail::Owned<T>(A...)>(make))});
        return *this;
    }
    // Methods: member functions, or free functions / lambdas whose first parameter is T&.
    template <class... M>
    LuaClass& Method(const std::string& name, M... methods) {
        std::vector<lua_detail::Invoker> list{MethodInvoker(methods)...};
        lua_detail::SetOverloads(L(), tables_.methods, name, std::move(list));
        return *this;
    }
    template <class... F>
    LuaClass& Static(const std::string& name, F... fns) {
        std::vector<lua_detail::Invoker> list{lua_detail::FreeInvoker(fns)...};
        lua_detail::SetOverloads(L(), tables_.table, name, std::move(list));
        return *this;
    }
    template <class V>
    LuaClass& Field(const std::string& name, V T::*field) {
        lua_detail::SetOverloads(L(), tables_.getters, name,
                                 {lua_detail::Invoker{1, [field](lua_State* L) {
                                      return lua_detail::PushResult<const V&>(L, lua_detail::Self<T>(L).*field);
                                  }}});
        if constexpr (!std::is_const_v<V>) {
            lua_detail::SetOverloads(L(), tables_.setters, name,
                                     {lua_detail::Invoker{2, [field](lua_State* L) {
                                          lua_detail::Self<T>(L).*field = lua_detail::Stack<V>::Get(L, 2);
                                          return 0;
                                      }}});
        }
        return *this;
    }
    // A read-only property computed by a getter (member function or lambda on T&).
    template <class G>
    LuaClass& Property(const std::string& name, G getter) {
        lua_detail::SetOverloads(L(), tables_.getters, name, {MethodInvoker(getter)});
        return *this;
    }
    template <class G, class S>
    LuaClass& Property(const std::string& name, G getter, S setter) {
        Property(name, getter);
        lua_detail::SetOverloads(L(), tables_.setters, name, {MethodInvoker(setter)});
        return *this;
    }
    template <class V>
    LuaClass& StaticField(const std::string& name, V* variable) {
        lua_detail::SetOverloads(L(), tables_.staticGetters, name,
                                 {lua_detail::Invoker{0, [variable](lua_State* L) {
                                      return lua_detail::PushResult<const V&>(L, *variable);
                                  }}});
        if constexpr (!std::is_const_v<V>) {
            lua_detail::SetOverloads(L(), tables_.staticSetters, name,
                                     {lua_detail::Invoker{1, [variable](lua_State* L) {
                                          *variable = lua_detail::Stack<V>::Get(L, 1);
                                          return 0;
                                      }}});
        }
        return *this;
    }
    // A static read-only property computed by a function.
    template <class G>
    LuaClass& StaticProperty(const std::string& name, G getter) {
        lua_detail::SetOverloads(L(), tables_.staticGetters, name, {lua_detail::FreeInvoker(getter)});
        return *this;
    }
    template <class G, class S>
    LuaClass& StaticProperty(const std::string& name, G getter, S setter) {
        StaticProperty(name, getter);
        lua_detail::SetOverloads(L(), tables_.staticSetters, name, {lua_detail::FreeInvoker(setter)});
        return *this;
    }

private:
    lua_State* L() const;
    template <class C, class R, class... A>
    static lua_detail::Invoker MethodInvoker(R (C::*m)(A...)) {
        return MemberCall<R, A...>([m](T& self, auto&&... x) -> R { return (self.*m)(std::forward<decltype(x)>(x)...); });
    }
    template <class C, class R, class... A>
    static lua_detail::Invoker MethodInvoker(R (C::*m)(A...) const) {
        return MemberCall<R, A...>([m](T& self, auto&&... x) -> R { return (self.*m)(std::forward<decltype(x)>(x)...); });
    }
    template <class R, class S, class... A>
    static lua_detail::Invoker MethodInvoker(R (*fn)(S&, A...)) {
        return MemberCall<R, A...>([fn](T& self, auto&&... x) -> R { return fn(self, std::forward<decltype(x)>(x)...); });
    }
    template <class F>
    static lua_detail::Invoker MethodInvoker(F f) {
        return LambdaMethod(std::move(f), &F::operator());
    }
    template <class F, class R, class S, class... A>
    static lua_detail::Invoker LambdaMethod(F f, R (F::*)(S&, A...) const) {
        return MemberCall<R, A...>([f](T& self, auto&&... x) -> R { return f(self, std::forward<decltype(x)>(x)...); });
    }
    template <class R, class... A, class Call>
    static lua_detail::Invoker MemberCall(Call call) {
        return lua_detail::Invoker{
            static_cast<int>(sizeof...(A)) + 1, [call](lua_State* L) -> int {
                T& self = lua_detail::Self<T>(L);
                auto args = lua_detail::ReadArgs<A...>(L, 2, std::index_sequence_for<A...>{});
                if constexpr (std::is_void_v<R>) {
                    std::apply([&](auto&&... x) { call(self, std::forward<decltype(x)>(x)...); }, args);
                    return 0;
                } else {
                    return lua_detail::PushResult<R>(
                        L, std::apply([&](auto&&... x) -> R { return call(self, std::forward<decltype(x)>(x)...); }, args));
                }
            }};
    }

    LuaState& lua_;
    lua_detail::ClassTables tables_;
};

lua_State* LuaStateOf(LuaState& lua);
template <class T>
lua_State* LuaClass<T>::L() const {
    return LuaStateOf(lua_);
}

namespace lua_detail {
// Pushes fn ready for a call with nargs arguments; throws LuaError when its state is closed.
lua_State* BeginCall(const LuaRef& fn, int nargs);
// Calls what BeginCall pushed, with the nargs arguments pushed after it, discarding results.
void EndCall(lua_State* L, int nargs);
}  // namespace lua_detail

// Calls a Lua function with C++ arguments converted as bound functions' results are: a bound
// class reaches the script as its published class (a shared_ptr keeps the instance alive while
// the script holds it). A script error reaches the caller as LuaError.
template <class... A>
void CallLua(const LuaRef& fn, A&&... args) {
    lua_State* L = lua_detail::BeginCall(fn, static_cast<int>(sizeof...(A)));
    (lua_detail::PushResult<A&&>(L, std::forward<A>(args)), ...);
    lua_detail::EndCall(L, static_cast<int>(sizeof...(A)));
}

// Publishes free functions (overloads by argument count) under a global name (dots allowed).
template <class... F>
void LuaFunction(LuaState& lua, const std::string& dottedName, F... fns) {
    lua_detail::SetGlobalFunction(lua, dottedName, {lua_detail::FreeInvoker(fns)...});
}

// Publishes a function of typed leading parameters followed by any number of arguments, which
// arrive as values: LuaVariadicFunction<std::string>(lua, "Bus.Post", [](std::string name, Args rest) {...}).
template <class... Fixed, class F>
void LuaVariadicFunction(LuaState& lua, const std::string& dottedName, F fn) {
    lua_detail::SetGlobalFunction(
        lua, dottedName, {lua_detail::Invoker{-1, [fn](lua_State* L) {
                              return [&]<size_t... I>(std::index_sequence<I...>) {
                                  std::tuple<Fixed...> fixed{lua_detail::Stack<Fixed>::Get(L, int(I) + 1)...};
                                  Args rest;
                                  for (int i = int(sizeof...(Fixed)) + 1; i <= lua_detail::ArgCount(L); ++i) rest.push_back(ToValue(L, i));
                                  fn(std::move(std::get<I>(fixed))..., std::move(rest));
                                  return 0;
                              }(std::index_sequence_for<Fixed...>{});
                          }}});
}

}  // namespace engine
