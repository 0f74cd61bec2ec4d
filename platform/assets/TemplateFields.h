/*
 * Converts component fields between JSON and engine values. Each getter looks its key up and
 * returns early when it is absent, so the caller must put the default in out beforehand. Values
 * are checked in locals first, and out is assigned only once they pass, so a throw leaves it as it
 * was. Vec and EnumName write the shapes that the getters read back.
 */
#pragma once
// Readers and writers of the common field shapes of component templates (see ComponentRegistry):
// a missing field keeps the default, a field of the wrong shape throws std::runtime_error with
// the field's name (the template reader reports it).
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/assets/JsonFloats.h"
#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine::fields {

using nlohmann::json;

// Reads field `key` into out when present.
template <class T>
inline void Get(const json& f, const char* key, T& out) {
    // On a JSON value that is not an object, find also gives end(), so the field counts as
    // missing.
    auto it = f.find(key);
    if (it == f.end()) return;
    // bool needs its own branch ahead of the integral one, because std::is_integral_v<bool> is
    // true.
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
        out = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a text");
        out = it->get<std::string>();
    } else if constexpr (std::is_integral_v<T>) {
        // A number written with a fraction is refused even when whole: 2 passes, 2.0 does not.
        if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" must be an integer");
        const int64_t v = it->get<int64_t>();
        // The limit is 32 bits whatever T is, so 3000000000 throws even for a 64-bit field.
        if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
        out = T(v);
    } else {
        // The number is wrapped in a one-element array so that ReadFloats handles it as it does
        // vector components. A double field therefore gets float precision.
        float v[1];
        if (!it->is_number() || !ReadFloats(json::array({*it}), 1, v))
            throw std::runtime_error(std::string("\"") + key + "\" must be a number");
        out = v[0];
    }
}

// The result tells whether the field was present, which out alone can't show when the value equals
// the default.
inline bool GetVec2(const json& f, const char* key, Vector2& out) {
    auto it = f.find(key);
    if (it == f.end()) return false;
    float v[2];
    if (!ReadFloats(*it, 2, v)) throw std::runtime_error(std::string("\"") + key + "\" is [x, y]");
    out = {v[0], v[1]};
    return true;
}

inline void GetRect(const json& f, const char* key, Rect& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    float v[4];
    if (!ReadFloats(*it, 4, v)) throw std::runtime_error(std::string("\"") + key + "\" is [x, y, w, h]");
    out = {v[0], v[1], v[2], v[3]};
}

inline void GetColor(const json& f, const char* key, Color& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    float v[4];
    if (!ReadFloats(*it, 4, v)) throw std::runtime_error(std::string("\"") + key + "\" is [r, g, b, a]");
    out = {v[0], v[1], v[2], v[3]};
}

inline json Vec(Vector2 v) { return json::array({v.x, v.y}); }
inline json Vec(const Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }
inline json Vec(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// A name's index is the enumerator's value: with names {"Left", "Right"}, "Right" gives E(1). The
// array must follow the enum's order without gaps, or stored names would map to other values.
template <class E, size_t N>
void GetEnum(const json& f, const char* key, E& out, const std::array<const char*, N>& names) {
    std::string s;
    if (!f.contains(key)) return;
    // Goes through the string reader, so a number here throws "must be a text" before any name is
    // compared.
    Get(f, key, s);
    for (size_t i = 0; i < N; ++i)
        if (s == names[i]) {
            out = E(i);
            return;
        }
    throw std::runtime_error(std::string("\"") + key + "\": unknown value \"" + s + "\"");
}

template <class E, size_t N>
const char* EnumName(E e, const std::array<const char*, N>& names) {
    // A negative value becomes a huge size_t, so it too falls back to the first name; with three
    // names, E(5) is written as names[0] and reads back as E(0).
    return size_t(e) < N ? names[size_t(e)] : names[0];
}

inline bool GetVec3(const json& f, const char* key, Vector3& out) {
    auto it = f.find(key);
    if (it == f.end()) return false;
    float v[3];
    if (!ReadFloats(*it, 3, v)) throw std::runtime_error(std::string("\"") + key + "\" is [x, y, z]");
    out = {v[0], v[1], v[2]};
    return true;
}

inline json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

}  // namespace engine::fields
