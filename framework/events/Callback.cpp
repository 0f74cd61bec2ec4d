/*
 * Builds the kinds of callback that are not member functions, giving each an identity key for
 * comparison and an invoker that knows where its callable is stored.
 */
#include "framework/events/Callback.h"

namespace framework {

Callback::Callback(void (*fn)(const engine::Args&)) {
    key_.function = reinterpret_cast<const void*>(fn);
    // A null function leaves the invoker unset, so the callback tests false and equals a default
    // one.
    if (fn) {
        object_ = reinterpret_cast<void*>(fn);
        invoke_ = &InvokeFree;
    }
}

void Callback::InvokeFree(const Callback& c, const engine::Args& args) {
    reinterpret_cast<void (*)(const engine::Args&)>(c.object_)(args);
}

void Callback::InvokeShared(const Callback& c, const engine::Args& args) { (*c.fn_)(args); }

Callback Callback::Anonymous(Fn fn) {
    Callback c;
    if (!fn) return c;
    c.fn_ = std::make_shared<const Fn>(std::move(fn));
    // Copies share this allocation and keep it alive, so its address identifies them.
    c.key_.anonymous = c.fn_.get();
    c.invoke_ = &InvokeShared;
    return c;
}

Callback Callback::WithIdentity(const void* target, const void* function, Fn fn) {
    Callback c;
    c.key_.target = target;
    c.key_.function = function;
    // The key is set even without a callable, so such a callback still compares equal to one with
    // the same identity.
    if (fn) {
        c.fn_ = std::make_shared<const Fn>(std::move(fn));
        c.invoke_ = &InvokeShared;
    }
    return c;
}

bool operator==(const Callback& a, const Callback& b) {
    return a.key_.target == b.key_.target && a.key_.type == b.key_.type && a.key_.method == b.key_.method &&
           a.key_.function == b.key_.function && a.key_.anonymous == b.key_.anonymous;
}

}  // namespace framework
