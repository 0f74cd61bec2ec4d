/*
 * Converts one member of a JSON object to a requested C++ type. A public read first looks the key
 * up through Member and returns the caller's default when nothing is found; otherwise it branches
 * on the type the value is stored as. The integer reads share ToInteger and the floating-point
 * reads share ToReal, while text and bool have their own rules. Numeric text passes through
 * NumberText before parsing, and a failed conversion leaves as a JSON library exception.
 */
#include "services/codec/JsonUtility.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace services {
namespace {

using nlohmann::json;

// The result points into obj, so it is valid only while obj lives and that member stays in place.
// Null means absent; a member holding JSON null still gives a pointer, which lets callers treat
// the two differently.
const json* Member(const json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

[[noreturn]] void CannotConvert(const json& v, const char* to) {
    throw json::type_error::create(302, std::string("cannot convert ") + v.type_name() + " to " + to, &v);
}

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    // Stops here for empty or all-blank text, so the length below has a last character to measure
    // to: " 42 " has its first at 1 and last at 2, giving 2 - 1 + 1 = 2.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Trimmed text with at most one sign; an explicit "+" is dropped (from_chars takes only "-").
std::string_view NumberText(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // A second sign must be refused here, or "+-5" would lose its plus and parse as -5. A lone
        // "+" gives the empty view, which both parsers reject.
        if (s.empty() || s.front() == '+' || s.front() == '-') return {};
    }
    return s;
}

// errc() on success, result_out_of_range for a number too large, invalid_argument otherwise.
std::errc ParseInteger(std::string_view text, int64_t& out) {
    std::string_view s = NumberText(text);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use and still reports success, so "12abc"
    // and "1.5" would pass as 12 and 1 without this check.
    if (ec == std::errc() && p != s.data() + s.size()) return std::errc::invalid_argument;
    return s.empty() ? std::errc::invalid_argument : ec;
}

// The whole trimmed text must be a number. One too large for a double, such as "1e999", also gives
// false, so ToReal reports it as a failed conversion and not as out of range.
bool ParseReal(std::string_view text, double& out) {
    std::string_view s = NumberText(text);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && p == s.data() + s.size();
}

[[noreturn]] void OutOfRange(const json& v, const char* to) {
    throw json::out_of_range::create(406, std::string("value out of range for ") + to, &v);
}

// Any member as an integer within [lo, hi] (lo = -2^k, hi = 2^k - 1); floats round half to even.
int64_t ToInteger(const json& v, int64_t lo, int64_t hi, const char* to) {
    switch (v.type()) {
        case json::value_t::number_integer: {
            int64_t n = v.get<int64_t>();
            if (n < lo || n > hi) OutOfRange(v, to);
            return n;
        }
        case json::value_t::number_unsigned: {
            uint64_t u = v.get<uint64_t>();
            // Compared as unsigned, because a value of 2^63 or more would turn negative if cast
            // first. The lower bound needs no test, as lo is never above zero.
            if (u > static_cast<uint64_t>(hi)) OutOfRange(v, to);
            return static_cast<int64_t>(u);
        }
        case json::value_t::number_float: {
            // Rounding comes before the range test: for int, 2147483647.4 becomes 2147483647 and
            // passes, while 2147483647.5 becomes 2147483648 and is refused. Ties go to even, so
            // 2.5 gives 2 and 3.5 gives 4. The test is written as a negation so that NaN, which
            // fails every comparison, is refused before the cast.
            double d = std::nearbyint(v.get<double>());  // default rounding mode: to nearest, ties to even
            // -lo is 2^k exactly as a double, unlike hi for 64 bits.
            if (!(d >= static_cast<double>(lo) && d < -static_cast<double>(lo))) OutOfRange(v, to);
            return static_cast<int64_t>(d);
        }
        case json::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case json::value_t::string: {
            int64_t n = 0;
            std::errc ec = ParseInteger(v.get_ref<const std::string&>(), n);
            // Text can be too large in two ways: it overflows int64_t during parsing, or it parses
            // but misses the caller's range, as "3000000000" does for int.
            if (ec == std::errc::result_out_of_range || (ec == std::errc() && (n < lo || n > hi))) OutOfRange(v, to);
            if (ec != std::errc()) CannotConvert(v, to);
            return n;
        }
        default: CannotConvert(v, to);
    }
}

double ToReal(const json& v, const char* to) {
    switch (v.type()) {
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return v.get<double>();
        case json::value_t::boolean: return v.get<bool>() ? 1.0 : 0.0;
        case json::value_t::string: {
            double d = 0;
            if (!ParseReal(v.get_ref<const std::string&>(), d)) CannotConvert(v, to);
            return d;
        }
        default: CannotConvert(v, to);
    }
}

}  // namespace

std::string JsonUtility::ToString(const json& jsonObj, std::string_view key, std::string_view defaultValue) {
    const json* v = Member(jsonObj, key);
    if (!v) return std::string(defaultValue);
    switch (v->type()) {
        case json::value_t::null: return "";
        case json::value_t::string: return v->get<std::string>();
        case json::value_t::boolean: return v->get<bool>() ? "True" : "False";
        // Numbers, arrays and objects come out as JSON text. A nested string that is not valid
        // UTF-8 makes dump throw.
        default: return v->dump();
    }
}

bool JsonUtility::ToBool(const json& jsonObj, std::string_view key, bool defaultValue) {
    const json* v = Member(jsonObj, key);
    if (!v) return defaultValue;
    switch (v->type()) {
        case json::value_t::boolean: return v->get<bool>();
        case json::value_t::number_integer: return v->get<int64_t>() != 0;
        case json::value_t::number_unsigned: return v->get<uint64_t>() != 0;
        case json::value_t::number_float: return v->get<double>() != 0.0;
        case json::value_t::string: {
            std::string_view s = Trim(v->get_ref<const std::string&>());
            auto equalsNoCase = [&](std::string_view word) {
                if (s.size() != word.size()) return false;
                // Setting bit 0x20 turns an upper-case ASCII letter into lower case, so word must
                // be given in lower case.
                for (size_t i = 0; i < s.size(); ++i)
                    if ((s[i] | 0x20) != word[i]) return false;
                return true;
            };
            if (equalsNoCase("true")) return true;
            if (equalsNoCase("false")) return false;
            CannotConvert(*v, "bool");
        }
        default: CannotConvert(*v, "bool");
    }
}

int32_t JsonUtility::ToInt(const json& jsonObj, std::string_view key, int32_t defaultValue) {
    const json* v = Member(jsonObj, key);
    // Null counts as absent here, whereas ToLong passes it on to ToInteger, which throws.
    if (!v || v->is_null()) return defaultValue;
    return static_cast<int32_t>(
        ToInteger(*v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "int"));
}

int64_t JsonUtility::ToLong(const json& jsonObj, std::string_view key, int64_t defaultValue) {
    const json* v = Member(jsonObj, key);
    if (!v) return defaultValue;
    return ToInteger(*v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "long");
}

float JsonUtility::ToFloat(const json& jsonObj, std::string_view key, float defaultValue) {
    const json* v = Member(jsonObj, key);
    if (!v) return defaultValue;
    return static_cast<float>(ToReal(*v, "float"));
}

double JsonUtility::ToDouble(const json& jsonObj, std::string_view key, float defaultValue) {
    const json* v = Member(jsonObj, key);
    if (!v) return defaultValue;
    return ToReal(*v, "double");
}

}  // namespace services
