#pragma once
// The names the stand-ins' modes go by on the command line and in logs: one table per enum.
#include <cstddef>
#include <string_view>

namespace devserver {

template <class Mode>
struct ModeNames {
    struct Entry {
        Mode mode;
        const char* name;
    };

    template <size_t N>
    static const char* NameOf(const Entry (&table)[N], Mode mode) {
        for (const auto& e : table)
            if (e.mode == mode) return e.name;
        return "?";
    }

    template <size_t N>
    static bool Parse(const Entry (&table)[N], std::string_view name, Mode& out) {
        for (const auto& e : table)
            if (name == e.name) {
                out = e.mode;
                return true;
            }
        return false;
    }
};

}  // namespace devserver
