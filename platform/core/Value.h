#pragma once
// The "object" and "object array" payload of buses, scripts and hot-code calls. A Value is a
// small tagged union; JSON and callables are shared and immutable so copying a payload is cheap.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Value;
using Args = std::vector<Value>;
using Bytes = std::vector<uint8_t>;
using Function = std::function<Value(const Args&)>;

// A reference into a script runtime (a Lua table, function or userdata). The script host
// implements it; identity() is what "the same table" means.
class ScriptRef {
public:
    virtual ~ScriptRef() = default;
    virtual const void* identity() const = 0;
    virtual bool isTable() const = 0;
    virtual std::string ToString() const { return "table"; }
};

class Value {
public:
    // UInt holds only unsigned values above the int64 range; smaller ones are Int, so a count or
    // a size reads the same whichever integer type it came in.
    enum class Kind { Nil, Bool, Int, UInt, Double, Float, String, Bytes, Json, Object, Script, Callable };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t{i}) {}
    Value(unsigned i) : v_(int64_t{i}) {}
    Value(long i) : v_(int64_t{i}) {}
    Value(long long i) : v_(int64_t{i}) {}
    Value(unsigned long i) { SetUnsigned(i); }
    Value(unsigned long long i) { SetUnsigned(i); }
    Value(double d) : v_(d) {}
    // A float stays a float, so it prints as the short decimal it was written as ("0.1").
    Value(float f) : v_(f) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Bytes b) : v_(std::make_shared<const Bytes>(std::move(b))) {}
    Value(Ref<Object> o) : v_(std::move(o)) {}
    // An engine object (const or not, of any derived type) is held as a reference that reads
    // nil once the object is destroyed.
    Value(const Object* o) : v_(Ref<Object>(const_cast<Object*>(o))) {}
    template <class T>
        requires std::derived_from<T, Object>
    Value(const T* o) : Value(static_cast<const Object*>(o)) {}
    // Any other pointer would silently become a bool.
    template <class T>
        requires(!std::derived_from<T, Object> && !std::same_as<std::remove_cv_t<T>, char>)
    Value(const T*) = delete;
    Value(std::shared_ptr<ScriptRef> s) : v_(std::move(s)) {}
    Value(Function f) : v_(std::make_shared<const Function>(std::move(f))) {}
    static Value FromJson(const nlohmann::json& j);

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNil() const;  // also true for a destroyed object reference
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isUInt() const { return kind() == Kind::UInt; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isNumber() const { return isInt() || isUInt() || isDouble() || isFloat(); }
    bool isString() const { return kind() == Kind::String; }

    // Typed reads; a wrong kind throws std::bad_variant_access. AsDouble reads every number,
    // AsUInt an Int that is not negative as well.
    bool AsBool() const { return std::get<bool>(v_); }
    int64_t AsInt() const { return std::get<int64_t>(v_); }
    uint64_t AsUInt() const;
    double AsDouble() const;
    float AsFloat() const { return std::get<float>(v_); }
    const std::string& AsString() const { return std::get<std::string>(v_); }
    const Bytes& AsBytes() const { return *std::get<std::shared_ptr<const Bytes>>(v_); }
    const nlohmann::json& AsJson() const { return *std::get<std::shared_ptr<const nlohmann::json>>(v_); }
    Object* AsObject() const { return std::get<Ref<Object>>(v_).get(); }
    template <class T>
    T* As() const { return isObject() ? dynamic_cast<T*>(AsObject()) : nullptr; }
    bool isObject() const { return kind() == Kind::Object; }
    const std::shared_ptr<ScriptRef>& AsScript() const { return std::get<std::shared_ptr<ScriptRef>>(v_); }
    Value Call(const Args& args) const { return (*std::get<std::shared_ptr<const Function>>(v_))(args); }

    // The text logs and scripts show: "" for nil, "True"/"False", numbers in the shortest
    // decimal that reads back as the same value (exponents as "1E+20"), "name (Type)" for an
    // object, "<bytes N>" and "<function>" for payloads that have no text of their own.
    std::string ToString() const;

    // Identity equality for references, value equality for the rest.
    friend bool operator==(const Value& a, const Value& b);

private:
    template <class U>
    void SetUnsigned(U u) {
        if (u <= static_cast<U>(INT64_MAX)) v_ = static_cast<int64_t>(u);
        else v_ = static_cast<uint64_t>(u);
    }

    // In the order of Kind.
    std::variant<std::monostate, bool, int64_t, uint64_t, double, float, std::string, std::shared_ptr<const Bytes>,
                 std::shared_ptr<const nlohmann::json>, Ref<Object>, std::shared_ptr<ScriptRef>,
                 std::shared_ptr<const Function>>
        v_;
};

// "a,b,c" of the values' display texts.
std::string JoinArgs(const Args& args, std::string_view separator = ",");

}  // namespace engine
