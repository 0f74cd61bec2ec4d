#pragma once
// The backdrops of the open windows. On every open and close it walks the stacks from the
// front type to the back, top window first: the first window asking for BlackBg gets the dim
// backdrop "AlphaBG" 10 orders below it, and every window walked after the first OpacityBg
// window moves to the render layer "OutUI" (the cameras do not draw it) until that window
// closes. A companion of the window manager, on its object. Main thread only.
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
}  // namespace engine

namespace framework {

class UIBase;
class UIDepth;

class UIBgManager : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIBgManager, "UIBgManager")
public:
    static constexpr int kAlphaBgAlpha = 247;
    static constexpr int kBelowWindow = 10;

    engine::Ref<engine::GameObject> _uiBlurBG;
    engine::Ref<UIDepth> _uidepthBlurBG;
    engine::Ref<engine::GameObject> _uiAlphaBG;
    engine::Ref<UIDepth> _uidepthAlphaBG;
    engine::Ref<engine::GameObject> _uiOpacityBG;
    engine::Ref<UIDepth> _uidepthOpacityBG;
    engine::Ref<engine::Image> _imgOpacityBG;
    engine::Ref<engine::Sprite> _imgNormallOpacityBg;

    void OnUIOpen(UIBase* ui);
    void OnUIClose(UIBase* ui);
    void ShowBg();
    void HideAllMask();
    void ShowAlphaBG(UIBase* ui);
    void ShowOpacityBG(UIBase* ui);
    void ShowGaussianBlurBG(UIBase* ui);
    void CreateBg();
    // The match value of the MCanvasScaler on this object, else 1.
    float getCanvasScaler();

    // The render layer of a window shown on camera key (1: "UI", else "UI{key}"), named on
    // first use when the scene setup did not name it.
    static int LayerForKey(int cameraKey);
    // The layer "OutUI", named on first use likewise.
    static int OutLayer();

    void Start() override;
};

}  // namespace framework
