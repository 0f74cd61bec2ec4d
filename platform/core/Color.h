#pragma once
// Colours: Color in linear floats (material properties, tints), Color32 as stored in textures.
#include <cstdint>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace engine
