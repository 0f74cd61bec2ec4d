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
//
// Arguments and results convert through LuaConvert<T> (LuaConvert.h); a type of one's own gets
// a LuaConvert specialisation there, not a conversion in its bindings.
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
#include "platform/lua/LuaConvert.h"
#include "platform/lua/LuaRef.h"

struct lua_State;

namespace engine {

class LuaState;

namespace lua_detail {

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

// Reading the arguments of a C++ signature from Lua indices first, first + 1, ...
template <class... A, size_t... I>
std::tuple<decltype(LuaConvert<Bare<A>>::Get(nullptr, 0))...> ReadArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, std::index_sequence<I...>) {
    return std::tuple<decltype(LuaConvert<Bare<A>>::Get(nullptr, 0))...>{LuaConvert<Bare<A>>::Get(L, first + static_cast<int>(I))...};
}

template <class R>
int PushResult(lua_State* L, R&& r) {
    if constexpr (std::is_pointer_v<Bare<R>>) {
        LuaConvert<Bare<R>>::Push(L, r);
    } else if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<Bare<R>> && !IsConverted<Bare<R>>::value) {
        LuaConvert<Bare<R>*>::Push(L, &r);  // a reference is observed
    } else {
        LuaConvert<Bare<R>>::Push(L, r);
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
                                          lua_detail::Self<T>(L).*field = LuaConvert<V>::Get(L, 2);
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
                                          *variable = LuaConvert<V>::Get(L, 1);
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
                                  std::tuple<Fixed...> fixed{LuaConvert<Fixed>::Get(L, int(I) + 1)...};
                                  fn(std::move(std::get<I>(fixed))..., ValuesFrom(L, int(sizeof...(Fixed)) + 1));
                                  return 0;
                              }(std::index_sequence_for<Fixed...>{});
                          }}});
}

}  // namespace engine
