#pragma once
// A bus callback with identity. C++ functions cannot be compared, so a Callback remembers what it
// calls: a free function, a member function bound to its target, or (for script functions) the
// identity the script host gives. Two callbacks are equal when they call the same function on
// the same target; lambdas without an identity are never equal to anything but their copies.
//
// Lifetimes: a Bind target that is an engine object (derived from engine::Object) is held
// through engine::Ref, so once the object is destroyed the callback calls nothing (expired())
// and the bus drops its registrations. Any other target (a plain object, the captures of a
// lambda) must outlive its registrations: remove them (Notification::Remove or RemoveAll with
// its owner) before it dies.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "platform/core/Object.h"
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
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            c.engineTarget_ = engine::Ref<engine::Object>(static_cast<engine::Object*>(target));
            c.heldByRef_ = target != nullptr;
        }
        return c;
    }

    // Does nothing once the callback has expired.
    void operator()(const engine::Args& args) const {
        if (!expired()) InvokeLive(args);
    }
    // The call for a caller that has just checked expired().
    void InvokeLive(const engine::Args& args) const {
        if (invoke_) invoke_(*this, args);
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    // True once the engine object it was bound to has been destroyed.
    bool expired() const { return heldByRef_ && !engineTarget_; }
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
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        const void* target = nullptr;
        std::type_index type = std::type_index(typeid(void));
        const void* function = nullptr;  // free function or script identity
        const void* anonymous = nullptr; // the shared callable itself
    };
    // What a call reads comes first, in one cache line.
    Invoker invoke_ = nullptr;
    void* object_ = nullptr;
    bool heldByRef_ = false;
    Key key_;
    engine::Ref<engine::Object> engineTarget_;  // engine object targets only
    std::shared_ptr<const Fn> fn_;              // lambdas and script functions only
};

}  // namespace framework
