#pragma once
// Sets its canvas's scale factor from the screen size. ScaleWithScreenSize compares the screen
// with referenceResolution: MatchWidthOrHeight blends the width and height ratios
// geometrically (0 = width only, 1 = height only), Expand takes the smaller ratio, Shrink the
// larger. ConstantPixelSize uses scaleFactor as it is; ConstantPhysicalSize the screen dpi over
// 96. A screen (or reference) of width or height 0 gives no scaling change: the canvas keeps its
// present factor, rather than a division by zero.
//
// It applies when enabled and every Update; subclasses that choose the reference from the screen
// override Update and call Handle().
#include <optional>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Vector2.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class CanvasScaler : public MonoBehaviour {
    ENGINE_COMPONENT(CanvasScaler, "CanvasScaler")
public:
    using RequiredTransform = RectTransform;
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    // The factor for a screen of that size; none when it gives no scaling change.
    std::optional<float> ComputeScaleFactor(int screenWidth, int screenHeight) const;
    // Applies the factor for the present screen to the canvas on this object.
    void Handle();

    void OnEnable() override { Handle(); }
    void Update() override { Handle(); }
};

}  // namespace engine
