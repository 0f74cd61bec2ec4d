#pragma once
// A tutorial overlay that dims the screen except over one target control: Guide measures the
// target in the canvas's coordinates and hands the hole's centre and half size to the overlay
// image's material. Enabling the overlay closes the hole until the next Guide, so a reused
// overlay never shows the previous step's hole. Clicks are not passed through (RectGuide does
// that). Driven by the hall's scripts; main thread only.
#include <array>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {
class Canvas;
class Material;
class RectTransform;
class Transform;
}  // namespace engine

namespace framework {

class GuideBase : public engine::MonoBehaviour {
    ENGINE_COMPONENT(GuideBase, "GuideBase")
public:
    engine::Ref<engine::Material> material;  // the overlay image's, taken at creation
    engine::Vector3 center;                  // canvas-local
    float width = 0;                         // canvas units
    float height = 0;
    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::Canvas> canvas;  // of the last Guide
    std::array<engine::Vector3, 4> targetCenters{};

    // Places the hole over tar (a UI rectangle; std::invalid_argument otherwise, or without a
    // canvas), as tar is now: moving it later does not move the hole.
    void Guide(engine::Canvas* canvas, engine::Transform* tar);
    // A world point in the canvas's local coordinates, through its screen point.
    engine::Vector2 WorldToCanvasPos(const engine::Canvas* canvas, const engine::Vector3& world) const;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace framework
