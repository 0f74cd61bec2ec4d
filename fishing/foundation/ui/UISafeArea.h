#pragma once
// Fits a fishing panel (stretched over the 1136 x 640 design canvas) into the screen's safe area
// once, when it is created; its backgrounds get the opposite offsets so they still reach the
// screen's edges. A later change of the safe area (rotation) is not followed.
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace fishing {

class UISafeArea final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UISafeArea, "UISafeArea")
public:
    static constexpr float ReferenceResolutionWidth = 1136;
    static constexpr float ReferenceResolutionHeight = 640;

    std::vector<engine::Ref<engine::Image>> Backgrounds;
    engine::Ref<engine::RectTransform> FixedBackground;
    float _offsetMinX = 0, _offsetMinY = 0, _offsetMaxX = 0, _offsetMaxY = 0;

    struct Offsets {
        engine::Vector2 panelMin, panelMax;          // the panel's lower-left and upper-right offsets
        engine::Vector2 backgroundMin, backgroundMax;  // what stretches a child back to the screen
    };
    // For a screen of w x h pixels and its safe area in pixels. A screen of no size gives zeros.
    static Offsets Compute(float screenWidth, float screenHeight, const engine::Rect& safeArea);
    // The fixed safe rectangle of a notched phone, in pixels.
    static engine::Rect GetIPhoneXSafeRect(float screenWidth, float screenHeight);

    void Awake() override;
};

}  // namespace fishing
