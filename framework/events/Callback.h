#pragma once
// A bus callback with identity. C++ functions cannot be compared, so a Callback remembers what it
// calls: a free function, a member function bound to its target, or (for script functions) the
// identity the script host gives. Two callbacks are equal when they call the same function on
// the same target; lambdas without an identity are never equal to anything but their copies.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>

#include "platform/core/Value.h"

namespace framework {

class Callback {
public:
    using Fn = std::function<void(const engine::Args&)>;

    Callback() = default;
    // A free function.
    Callback(void (*fn)(const engine::Args&));
    // A lambda or other callable: equal only to copies of this Callback.
    static Callback Anonymous(Fn fn);
    // A callable whose identity is given (a script function: target null, function = its ref).
    static Callback WithIdentity(const void* target, const void* function, Fn fn);

    template <class T>
    static Callback Bind(T* target, void (T::*method)(const engine::Args&)) {
        static_assert(sizeof(method) <= sizeof(Key::method));
        Callback c;
        c.key_.target = target;
        c.key_.type = std::type_index(typeid(T));
        std::memcpy(c.key_.method.data(), &method, sizeof(method));
        c.object_ = target;
        c.invoke_ = &InvokeMember<T>;  // no allocation: bound callbacks are the common case
        return c;
    }

    void operator()(const engine::Args& args) const {
        if (invoke_) invoke_(*this, args);
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    const void* target() const { return key_.target; }

    friend bool operator==(const Callback& a, const Callback& b);

private:
    using Invoker = void (*)(const Callback&, const engine::Args&);

    template <class T>
    static void InvokeMember(const Callback& c, const engine::Args& args) {
        void (T::*method)(const engine::Args&);
        std::memcpy(&method, c.key_.method.data(), sizeof(method));
        (static_cast<T*>(c.object_)->*method)(args);
    }
    static void InvokeFree(const Callback& c, const engine::Args& args);
    static void InvokeShared(const Callback& c, const engine::Args& args);

    struct Key {
        const void* target = nullptr;
        std::type_index type = std::type_index(typeid(void));
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        const void* function = nullptr;  // free function or script identity
        const void* anonymous = nullptr; // the shared callable itself
    };
    Key key_;
    void* object_ = nullptr;
    Invoker invoke_ = nullptr;
    std::shared_ptr<const Fn> fn_;  // lambdas and script functions only
};

}  // namespace framework
