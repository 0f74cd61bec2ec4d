/*
 * Chooses the canvas reference size and the side to match from the screen's shape, on Awake and
 * again from Update when the size differs from the last one seen.
 */
#include "framework/windows/MCanvasScaler.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace framework {

void MCanvasScaler::Awake() { changeSize(); }

void MCanvasScaler::Update() {
    if (float(engine::Screen::width()) != lastwidth || float(engine::Screen::height()) != lastheight) changeSize();
    Handle();
}

void MCanvasScaler::changeSize() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    lastwidth = float(w);
    lastheight = float(h);
    if (w <= 0 || h <= 0) return;  // no surface yet: nothing to scale against
    device_width = w;
    device_height = h;
    // Long side over short, so orientation does not matter: 1920x1080 and 1080x1920 both give
    // 1.7778, just above kRatio, and count as wide.
    const float ratio = float(std::max(w, h)) / float(std::min(w, h));
    const bool wide = ratio > kRatio;
    referenceResolution = {wide ? kWideWidth : kNarrowWidth, kReferenceHeight};
    uiScaleMode = ScaleMode::ScaleWithScreenSize;
    screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    scale = ratio;
    matchWidthOrHeight = wide ? 1.0f : 0.0f;
}

}  // namespace framework
