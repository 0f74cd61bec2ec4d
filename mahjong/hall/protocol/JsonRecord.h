#pragma once
// The hall's records are plain structs whose public fields are their JSON keys. Each record lists
// its fields once, as X(type, name, default...), and MJ_RECORD turns that list into the members
// and a field table; ReadRecord and WriteRecord walk the table. Reading: a missing (or null) key
// keeps the field's default, an undeclared key is ignored, a value the field cannot hold throws
// RecordError naming the key. 64-bit integers stay exact (never through a double). Writing keeps
// the declared order.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace mahjong {

class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class R, class M>
struct RecordField {
    const char* key;
    M R::*member;
};

namespace detail {
struct FieldsEnd {};
template <class F>
constexpr auto OneField(F f) {
    if constexpr (std::is_same_v<F, FieldsEnd>) return std::tuple<>{};
    else return std::make_tuple(f);
}
// The field list ends in a FieldsEnd marker (so the macro list may end in a comma); drop it.
template <class... F>
constexpr auto MakeFields(F... fields) {
    return std::tuple_cat(OneField(fields)...);
}
}  // namespace detail

template <class T>
concept Record = requires { T::Fields(); };

// The text of a JSON value as the hall uses it in keys and logs: strings without their quotes,
// numbers in decimal, anything else as compact JSON.
template <class Json>
std::string StringForm(const Json& v) {
    if (v.is_string()) return v.template get<std::string>();
    if (v.is_null()) return "";
    return v.dump();
}

template <class T, class Json>
void ReadValue(const Json& v, T& out, std::string_view key);

template <Record T, class Json>
void ReadRecord(const Json& j, T& out) {
    if (!j.is_object()) throw RecordError("expected an object");
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    auto it = j.find(field.key);
                    if (it != j.end() && !it->is_null()) ReadValue(*it, out.*(field.member), field.key);
                }(),
                ...);
        },
        T::Fields());
}

template <class T, class Json>
void ReadValue(const Json& v, T& out, std::string_view key) {
    auto fail = [&](const char* want) {
        throw RecordError("\"" + std::string(key) + "\": expected " + want + ", found " + v.dump().substr(0, 60));
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) fail("a boolean");
        out = v.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned()) {
            auto u = v.template get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) fail("an integer in range");
            out = static_cast<T>(u);
        } else if (v.is_number_integer()) {
            auto s = v.template get<int64_t>();
            if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (s > 0 && static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                fail("an integer in range");
            out = static_cast<T>(s);
        } else if (v.is_number_float()) {
            double d = v.template get<double>();
            // Only whole numbers well inside the exact range of a double.
            if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0 ||
                d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d > static_cast<double>(std::numeric_limits<T>::max()))
                fail("an integer");
            out = static_cast<T>(d);
        } else {
            fail("an integer");
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) fail("a number");
        out = v.template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_object() || v.is_array()) fail("a string");
        out = StringForm(v);
    } else if constexpr (std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>) {
        out = T(v);
    } else if constexpr (Record<T>) {
        if (!v.is_object()) fail("an object");
        ReadRecord(v, out);
    } else if constexpr (requires { typename T::value_type; out.push_back(std::declval<typename T::value_type>()); }) {
        if (!v.is_array()) fail("an array");
        out.clear();
        for (const auto& e : v) {
            typename T::value_type item{};
            ReadValue(e, item, key);
            out.push_back(std::move(item));
        }
    } else if constexpr (requires { typename T::mapped_type; }) {
        static_assert(std::is_same_v<typename T::key_type, std::string>, "maps of records are keyed by text");
        if (!v.is_object()) fail("an object");
        out.clear();
        for (auto it = v.begin(); it != v.end(); ++it) {
            typename T::mapped_type item{};
            ReadValue(it.value(), item, it.key());
            out.emplace(it.key(), std::move(item));
        }
    } else {
        static_assert(sizeof(T) == 0, "a field type the record mapping does not know");
    }
}

template <class T>
nlohmann::ordered_json WriteValue(const T& v);

template <Record T>
nlohmann::ordered_json WriteRecord(const T& r) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    std::apply([&](const auto&... field) { ((j[field.key] = WriteValue(r.*(field.member))), ...); }, T::Fields());
    return j;
}

template <class T>
nlohmann::ordered_json WriteValue(const T& v) {
    if constexpr (Record<T>) {
        return WriteRecord(v);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return nlohmann::ordered_json::parse(v.dump());
    } else if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T> ||
                         std::is_same_v<T, nlohmann::ordered_json>) {
        return nlohmann::ordered_json(v);
    } else if constexpr (requires { typename T::mapped_type; }) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& [k, e] : v) j[k] = WriteValue(e);
        return j;
    } else {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        for (const auto& e : v) j.push_back(WriteValue(e));
        return j;
    }
}

// Compact JSON text of a record, fields in declared order.
template <Record T>
std::string WriteRecordText(const T& r) {
    return WriteRecord(r).dump();
}

}  // namespace mahjong

// Inside a struct: MJ_RECORD(Self, LIST) declares the members of LIST and their table;
// MJ_RECORD_EXTENDS(Self, Base, LIST) adds them after the fields of Base.
#define MJ_DECLARE_FIELD(type, name, ...) type name{__VA_ARGS__};
#define MJ_FIELD_ENTRY(type, name, ...) ::mahjong::RecordField<MjSelf, type>{#name, &MjSelf::name},
#define MJ_RECORD(Self, LIST)                                                          \
    LIST(MJ_DECLARE_FIELD)                                                             \
    static auto Fields() {                                                             \
        using MjSelf = Self;                                                           \
        return ::mahjong::detail::MakeFields(LIST(MJ_FIELD_ENTRY) ::mahjong::detail::FieldsEnd{}); \
    }
#define MJ_RECORD_EXTENDS(Self, Base, LIST)                                                         \
    LIST(MJ_DECLARE_FIELD)                                                                          \
    static auto Fields() {                                                                          \
        using MjSelf = Self;                                                                        \
        return std::tuple_cat(Base::Fields(),                                                       \
                              ::mahjong::detail::MakeFields(LIST(MJ_FIELD_ENTRY) ::mahjong::detail::FieldsEnd{})); \
    }
