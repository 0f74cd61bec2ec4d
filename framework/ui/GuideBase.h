#pragma once
// A tutorial overlay that dims the screen except over one target control: Guide measures the
// target in the canvas's coordinates and hands the hole's centre and half size to the overlay
// image's material. Enabling the overlay closes the hole until the next Guide, so a reused
// overlay never shows the previous step's hole. Clicks are not passed through (RectGuide does
// that). Driven by the hall's scripts; main thread only.
#include "framework/ui/GuideHole.h"
#include "platform/core/MonoBehaviour.h"

namespace framework {

class GuideBase : public engine::MonoBehaviour, public guide::Hole {
    ENGINE_COMPONENT(GuideBase, "GuideBase")
public:
    engine::Ref<engine::Canvas> canvas;  // of the last Guide

    // Places the hole over tar (a UI rectangle; std::invalid_argument otherwise, or without a
    // canvas), as tar is now: moving it later does not move the hole.
    void Guide(engine::Canvas* canvas, engine::Transform* tar);
    // A world point in the canvas's local coordinates, through its screen point.
    engine::Vector2 WorldToCanvasPos(const engine::Canvas* canvas, const engine::Vector3& world) const;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace framework
