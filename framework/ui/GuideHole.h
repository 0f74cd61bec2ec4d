#pragma once
// What the two guide overlays share: measuring a target rectangle in a canvas's local
// coordinates and handing the hole to the overlay's material, whose shader dims everything but
// the rectangle of half size ("_SliderX", "_SliderY") around "_Center".
#include <array>

#include "platform/core/Object.h"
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

// The fields both overlays carry, readable and writable by the scripts.
struct Hole {
    engine::Ref<engine::Material> material;  // the overlay image's, taken at creation
    engine::Vector3 center;                  // canvas-local
    float width = 0;                         // canvas units
    float height = 0;
    engine::Ref<engine::RectTransform> target;
    std::array<engine::Vector3, 4> targetCenters{};  // the target's corners in canvas coordinates
};

// Measures tar (as it is now) into the hole and opens it on the material, which is taken from
// the overlay's image again when missing; screenPoints, when given, receives the corners on
// the screen (lower-left, upper-left, upper-right, lower-right). `center` z keeps its value.
void Place(Hole& hole, const engine::Component& overlay, const engine::Canvas& canvas, engine::RectTransform& tar,
           std::array<engine::Vector2, 4>* screenPoints);

}  // namespace framework::guide
