/*
 * Keeps an image's local scale matched to the screen, recomputing it at Awake, on a focus change
 * and in a frame where the screen size differs from the one last used.
 */
#include "framework/windows/UIBgScaler.h"

#include <algorithm>

#include "framework/windows/MCanvasScaler.h"
#include "framework/windows/UIBgManager.h"
#include "framework/windows/UIManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Screen.h"

namespace framework {

void UIBgScaler::Awake() { changeSize(); }

void UIBgScaler::Update() {
    if (float(engine::Screen::width()) != lastwidth || float(engine::Screen::height()) != lastheight) changeSize();
}

void UIBgScaler::OnApplicationFocus(bool) { changeSize(); }

void UIBgScaler::changeSize() {
    float m = 1;
    if (MCanvasScaler* s = scaler.get()) m = s->matchWidthOrHeight;
    else if (UIBgManager* bg = UIManager::BgManager.get()) m = bg->getCanvasScaler();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    device_width = w;
    device_height = h;
    // Stored before the early return below; otherwise Update would call this again in each frame
    // of a portrait screen.
    lastwidth = float(w);
    lastheight = float(h);
    if (w <= 0 || h <= 0 || h > w) return;  // no surface yet, or portrait: left as it is
    const float W = float(w), H = float(h);
    const float ratio = W / H;
    const float refW = ratio < MCanvasScaler::kRatio ? MCanvasScaler::kNarrowWidth : MCanvasScaler::kWideWidth;
    const float ref = MCanvasScaler::kReferenceHeight;
    // With match 1 the canvas follows the height, so the reference width covers refW * H / ref
    // pixels: 1600 covered on a screen 2000 wide gives 1.25. Otherwise the width rules and the
    // height is compared.
    const float s = m == 1 ? std::max(W / (refW * H / ref), 1.0f) : std::max(1.0f, H / (W * ref / refW));
    scale = s;
    transform()->set_localScale({s, s, 1});
}

}  // namespace framework
