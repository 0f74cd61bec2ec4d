#pragma once
// Fixed-length number arrays in asset JSON ("rect": [x, y, w, h], "position": [x, y, z]).
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>

namespace engine {

// True when j is an array of exactly n numbers that fit a float; they are stored in out.
inline bool ReadFloats(const nlohmann::json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        const double v = j[i].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
        out[i] = float(v);
    }
    return true;
}

}  // namespace engine
