#pragma once
// A table message handler with identity, so that the same handler can be found again to be
// moved or removed: a free function, a member function bound to its target, a callable with an
// identity given by a script host, or an anonymous callable (equal only to its copies). The
// target of a bound handler must be removed (NetCenter::Ignore) before it dies.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>

#include "fishing/battle/net/NetCoder.h"

namespace fishing {

class NetHandler {
public:
    using Fn = std::function<void(const JObject&)>;

    NetHandler() = default;
    NetHandler(void (*fn)(const JObject&))
        : function_(reinterpret_cast<const void*>(fn)), fn_(fn ? std::make_shared<const Fn>(fn) : nullptr) {}
    static NetHandler Anonymous(Fn fn) {
        NetHandler h;
        h.fn_ = std::make_shared<const Fn>(std::move(fn));
        h.function_ = h.fn_.get();
        return h;
    }
    static NetHandler WithIdentity(const void* target, const void* function, Fn fn) {
        NetHandler h;
        h.target_ = target;
        h.function_ = function;
        h.fn_ = std::make_shared<const Fn>(std::move(fn));
        return h;
    }
    template <class T>
    static NetHandler Bind(T* target, void (T::*method)(const JObject&)) {
        static_assert(sizeof(method) <= sizeof(method_));
        NetHandler h;
        h.target_ = target;
        h.type_ = std::type_index(typeid(T));
        std::memcpy(h.method_.data(), &method, sizeof(method));
        h.fn_ = std::make_shared<const Fn>([target, method](const JObject& m) { (target->*method)(m); });
        return h;
    }

    void operator()(const JObject& message) const {
        if (fn_) (*fn_)(message);
    }
    explicit operator bool() const { return fn_ != nullptr; }

    friend bool operator==(const NetHandler& a, const NetHandler& b) {
        return a.target_ == b.target_ && a.function_ == b.function_ && a.type_ == b.type_ && a.method_ == b.method_;
    }

private:
    const void* target_ = nullptr;
    const void* function_ = nullptr;
    std::type_index type_ = std::type_index(typeid(void));
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
    std::shared_ptr<const Fn> fn_;
};

}  // namespace fishing
