#pragma once
// A JSON array as a list: each element is read as text (a string as it stands, a number in its
// JSON form) and converted to the element type. Null gives an empty list. A text that is no
// number of the type throws std::invalid_argument naming it.
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace startup {

template <class T>
std::vector<T> ToList(const nlohmann::json& jsonArray) {
    std::vector<T> out;
    if (!jsonArray.is_array()) return out;
    out.reserve(jsonArray.size());
    for (const auto& e : jsonArray) {
        const std::string text = e.is_string() ? e.get<std::string>() : e.dump();
        if constexpr (std::is_same_v<T, std::string>) {
            out.push_back(text);
        } else {
            T v{};
            const char* end = text.data() + text.size();
            auto [p, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || p != end) throw std::invalid_argument("not a number of the list's type: " + text);
            out.push_back(v);
        }
    }
    return out;
}

}  // namespace startup
