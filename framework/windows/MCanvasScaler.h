#pragma once
// The scaling rule of every window canvas: a reference height of 752, and a reference width of
// 1336 for screens up to 1336:752 (matched on width), 1664 for wider ones (matched on height).
// Re-applied whenever the screen size changes. A screen of width or height 0 changes nothing.
#include "platform/ui/CanvasScaler.h"

namespace framework {

class MCanvasScaler : public engine::CanvasScaler {
    ENGINE_COMPONENT(MCanvasScaler, "MCanvasScaler")
public:
    static constexpr float kReferenceHeight = 752;
    static constexpr float kNarrowWidth = 1336;
    static constexpr float kWideWidth = 1664;
    static constexpr float kRatio = 1.7765957f;  // 1336 / 752

    int device_width = 0;
    int device_height = 0;
    float scale = 1;  // long side over short side
    float lastwidth = 0;
    float lastheight = 0;

    void changeSize();

    void Awake() override;
    void Update() override;
};

}  // namespace framework
