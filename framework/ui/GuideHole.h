#pragma once
// What the two guide overlays share: measuring a target rectangle in a canvas's local
// coordinates and handing the hole to the overlay's material, whose shader dims everything but
// the rectangle of half size ("_SliderX", "_SliderY") around "_Center".
#include <array>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {
class Canvas;
class Component;
class Material;
class RectTransform;
class Transform;
}  // namespace engine

namespace framework::guide {

inline constexpr const char* kCenter = "_Center";
inline constexpr const char* kSliderX = "_SliderX";
inline constexpr const char* kSliderY = "_SliderY";

// The material of the Image on the component's object, or null.
engine::Material* ImageMaterial(const engine::Component& c);

// tar as a UI rectangle; throws std::invalid_argument for a null canvas or a target that is none.
engine::RectTransform* RequireRect(const engine::Canvas* canvas, engine::Transform* tar);

// A screen point in the local coordinates of the canvas's rectangle, through the canvas's
// camera (none for an overlay canvas); zero when the point does not meet the canvas's plane.
engine::Vector2 ScreenToCanvas(const engine::Canvas& canvas, const engine::Vector2& screen);
engine::Vector2 WorldToScreen(const engine::Canvas& canvas, const engine::Vector3& world);

struct Measure {
    std::array<engine::Vector2, 4> screenPoints;   // lower-left, upper-left, upper-right, lower-right
    std::array<engine::Vector3, 4> canvasCorners;  // the same in canvas coordinates, z = 0
    float centerX = 0, centerY = 0, width = 0, height = 0;
};
// The target's corners and the hole over them, as the target is now.
Measure MeasureTarget(const engine::Canvas& canvas, const engine::RectTransform& target);

// Opens the hole (nothing without a material).
void ShowHole(engine::Material* material, const engine::Vector3& center, float width, float height);

}  // namespace framework::guide
