#pragma once
// An axis-aligned rectangle: x, y is its minimum corner (bottom left in texture space).
#include "platform/core/Vector2.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 size() const { return {width, height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
