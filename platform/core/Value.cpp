/*
 * Implements the parts of Value that depend on its kind: checked number reads, display text and
 * equality. A destroyed object keeps its Object kind but counts as nil, so the functions here test
 * for that separately from the kind.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace engine {

// The document is copied once; copies of the Value then share it, and later changes to j do not
// reach them.
Value Value::FromJson(const nlohmann::json& j) {
    Value v;
    v.v_ = std::make_shared<const nlohmann::json>(j);
    return v;
}

bool Value::isNil() const {
    if (kind() == Kind::Nil) return true;
    if (kind() == Kind::Object) return std::get<Ref<Object>>(v_).get() == nullptr;
    return false;
}

uint64_t Value::AsUInt() const {
    if (kind() == Kind::Int) {
        int64_t i = std::get<int64_t>(v_);
        // A negative Int fails with the same exception as a wrong kind.
        if (i < 0) throw std::bad_variant_access();
        return static_cast<uint64_t>(i);
    }
    return std::get<uint64_t>(v_);
}

double Value::AsDouble() const {
    switch (kind()) {
        case Kind::Int: return static_cast<double>(std::get<int64_t>(v_));
        case Kind::UInt: return static_cast<double>(std::get<uint64_t>(v_));
        case Kind::Float: return static_cast<double>(std::get<float>(v_));
        // Also reached by kinds that are not numbers, where std::get throws.
        default: return std::get<double>(v_);
    }
}

namespace {

// Shortest round-trip text of a double or a float (each in its own precision).
template <class F>
std::string NumberText(F d) {
    // Handled first because to_chars would write "nan" and "inf".
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // The overload for F matters: 0.1f gives "0.1", while widened to double it would give
    // "0.10000000149011612".
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    // Exponents with an upper-case E, a sign and at least two digits (1E+20, 1E-07), the form
    // the client's logs and scripts have always shown.
    auto e = s.find('e');
    // For "1e-07" the mantissa is "1", the sign '-' and the digits "07", giving "1E-07".
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        char sign = '+';
        if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
            sign = exp[0];
            exp.erase(0, 1);
        }
        if (exp.size() < 2) exp = std::string(2 - exp.size(), '0') + exp;
        s = mant + "E" + sign + exp;
    }
    return s;
}

}  // namespace

std::string Value::ToString() const {
    switch (kind()) {
        case Kind::Nil: return "";
        case Kind::Bool: return AsBool() ? "True" : "False";
        case Kind::Int: return std::to_string(AsInt());
        case Kind::UInt: return std::to_string(std::get<uint64_t>(v_));
        case Kind::Double: return NumberText(std::get<double>(v_));
        case Kind::Float: return NumberText(std::get<float>(v_));
        case Kind::String: return AsString();
        case Kind::Bytes: return "<bytes " + std::to_string(AsBytes().size()) + ">";
        // A JSON string keeps its quotes here, unlike a String value.
        case Kind::Json: return AsJson().dump();
        case Kind::Object: {
            Object* o = AsObject();
            // A destroyed object prints "null", although isNil() is true and a plain nil prints
            // "".
            if (!o) return "null";
            return o->name() + " (" + o->GetTypeName() + ")";
        }
        case Kind::Script: return AsScript() ? AsScript()->ToString() : "";
        case Kind::Callable: return "<function>";
    }
    return "";
}

bool operator==(const Value& a, const Value& b) {
    // Comes before the kind check so that a destroyed object equals an empty Value.
    if (a.isNil() && b.isNil()) return true;
    if (a.isNumber() && b.isNumber()) {
        // Integers compare exactly (an Int is never above the int64 range, a UInt always is);
        // a float compares by its own value, so Value(0.1f) != Value(0.1).
        const bool aInt = a.isInt() || a.isUInt(), bInt = b.isInt() || b.isUInt();
        if (aInt && bInt)
            return a.kind() == b.kind() && (a.isInt() ? a.AsInt() == b.AsInt() : a.AsUInt() == b.AsUInt());
        // Mixed kinds meet as doubles, so Int 2 equals Double 2.0.
        return a.AsDouble() == b.AsDouble();
    }
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Bool: return a.AsBool() == b.AsBool();
        case Value::Kind::String: return a.AsString() == b.AsString();
        case Value::Kind::Bytes: return a.AsBytes() == b.AsBytes();
        case Value::Kind::Json: return a.AsJson() == b.AsJson();
        case Value::Kind::Object: return a.AsObject() == b.AsObject();
        case Value::Kind::Script: {
            auto& x = a.AsScript();
            auto& y = b.AsScript();
            // Two separate references to the same script table are equal through identity().
            return x == y || (x && y && x->identity() == y->identity());
        }
        case Value::Kind::Callable:
            // std::function cannot be compared, so only copies of one Value are equal; wrapping
            // the same lambda twice gives unequal values.
            return std::get<std::shared_ptr<const Function>>(a.v_) == std::get<std::shared_ptr<const Function>>(b.v_);
        default: return false;
    }
}

std::string JoinArgs(const Args& args, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        // Nil adds empty text but keeps its separator: 1, nil, "a" gives "1,,a".
        if (i) out += separator;
        out += args[i].ToString();
    }
    return out;
}

}  // namespace engine
