#pragma once
// Names for objects made in bulk by the object model's tests.
#include <string>

namespace engine::testing {

// prefix followed by i ("c7"), built by appending (the other way round trips a false
// -Wrestrict warning of g++ 12 in optimised builds).
inline std::string Numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

}  // namespace engine::testing
