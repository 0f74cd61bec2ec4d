/*
 * Rebuilds the whole backdrop state from the window stacks on each open or close instead of
 * adjusting it step by step. ShowBg switches the backdrops off, then walks the types in a fixed
 * order, giving each window a render layer and switching on a backdrop the first time a window
 * asks for its kind. A backdrop is placed by writing Order on its UIDepth, which applies it in its
 * own update. CreateBg must have run before the dim backdrop can appear; until then ShowUnder
 * finds no object and returns.
 */
#include "framework/windows/UIBgManager.h"

#include <string>

#include "framework/windows/Empty4Raycast.h"
#include "framework/windows/MCanvasScaler.h"
#include "framework/windows/UIBase.h"
#include "framework/windows/UIDepth.h"
#include "framework/windows/UIStackManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/RectTransform.h"

namespace framework {

namespace {
// Front type first; ItemUI is never walked.
constexpr UIType kWalkOrder[] = {UIType::SceneBg, UIType::Click,    UIType::LoadingUI, UIType::GuideUI,
                                 UIType::PopUpUI, UIType::MiddleUI, UIType::NormalUI};

int NamedLayer(const std::string& name) {
    const int known = engine::LayerMask::NameToLayer(name);
    return known >= 0 ? known : engine::LayerMask::AddLayer(name);
}

// A negative layer leaves the window where it is. Only the window's root object is changed here,
// not its children.
void PutOnLayer(UIBase* ui, int layer) {
    if (layer >= 0) ui->gameObject()->layer = layer;
}
}  // namespace

int UIBgManager::LayerForKey(int cameraKey) {
    if (cameraKey == 1) return engine::LayerMask::kUI;
    return NamedLayer("UI" + std::to_string(cameraKey));
}

int UIBgManager::OutLayer() { return NamedLayer("OutUI"); }

void UIBgManager::Start() { CreateBg(); }

void UIBgManager::CreateBg() {
    if (!gameObject() || destroyed()) return;
    engine::GameObject* go = engine::CreateUIObject("AlphaBG", transform());
    go->layer = engine::LayerMask::kUI;
    go->AddComponent<engine::CanvasRenderer>();
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_localScale(engine::Vector3::one());
    rt->set_localPosition(engine::Vector3::zero());
    rt->Stretch();
    _uidepthAlphaBG = go->AddComponent<UIDepth>();
    if (auto* e = go->AddComponent<Empty4Raycast>()) e->SetColor(kAlphaBgAlpha);
    go->SetActive(false);
    _uiAlphaBG = go;
}

void UIBgManager::OnUIOpen(UIBase* ui) {
    // ItemUI windows are on no walked stack, so opening or closing one cannot change the result
    // and the walk is saved.
    if (ui && ui->uiType != UIType::ItemUI) ShowBg();
}

void UIBgManager::OnUIClose(UIBase* ui) {
    if (ui && ui->uiType != UIType::ItemUI) ShowBg();
}

void UIBgManager::HideAllMask() {
    for (auto* slot : {&_uiBlurBG, &_uiAlphaBG, &_uiOpacityBG})
        if (engine::GameObject* go = slot->get()) go->SetActive(false);
}

void UIBgManager::ShowBg() {
    HideAllMask();
    // These flags span all types, so the walk shows at most one backdrop of each kind. For
    // example, with an OpacityBg window on PopUpUI and a plain one on NormalUI, the first keeps
    // its camera layer and sets hiding, and the second then goes to the out layer.
    bool hiding = false, blurSeen = false, dimShown = false, opaqueShown = false;
    int outLayer = -1;
    auto& stacks = UIStackManager::GetStackMap();
    for (UIType type : kWalkOrder) {
        auto it = stacks.find(type);
        if (it == stacks.end()) continue;
        const UIStackManager::UIList stack = it->second;  // showing a backdrop may wake code
        for (auto w = stack.rbegin(); w != stack.rend(); ++w) {
            UIBase* ui = w->get();
            if (!ui) continue;
            if (hiding) {
                if (outLayer < 0) outLayer = OutLayer();
                PutOnLayer(ui, outLayer);
                continue;
            }
            // This also brings windows back: one that an earlier walk moved to the out layer gets
            // its camera layer again once no opaque window is in front of it.
            PutOnLayer(ui, LayerForKey(ui->CameraKey));
            switch (ui->ui_effect) {
                case UIEffect::GaussianBlur:
                    if (!blurSeen) {
                        ShowGaussianBlurBG(ui);
                        blurSeen = true;
                    }
                    break;
                case UIEffect::BlackBg:
                    if (!dimShown) {
                        ShowAlphaBG(ui);
                        dimShown = true;
                    }
                    break;
                case UIEffect::OpacityBg:
                    if (!opaqueShown) {
                        ShowOpacityBG(ui);
                        opaqueShown = true;
                        // Set only after this window got its own layer, so the opaque window stays
                        // visible and just those walked later are moved away.
                        hiding = true;
                    }
                    break;
                default:
                    break;
            }
        }
    }
}

namespace {
void ShowUnder(engine::GameObject* bg, UIDepth* depth, UIBase* ui) {
    if (!bg || !depth || depth->Destroyed) return;
    bg->SetActive(true);
    depth->DirectSet = true;
    // A window at order 2100 puts its backdrop at 2090. DirectSet makes the backdrop's children
    // take that number without their own offsets.
    depth->Order = ui->GetDepthOrder() - UIBgManager::kBelowWindow;
}
}  // namespace

void UIBgManager::ShowAlphaBG(UIBase* ui) { ShowUnder(_uiAlphaBG.get(), _uidepthAlphaBG.get(), ui); }

void UIBgManager::ShowOpacityBG(UIBase* ui) { ShowUnder(_uiOpacityBG.get(), _uidepthOpacityBG.get(), ui); }

void UIBgManager::ShowGaussianBlurBG(UIBase*) {}

float UIBgManager::getCanvasScaler() {
    auto* s = GetComponent<MCanvasScaler>();
    return s ? s->matchWidthOrHeight : 1.0f;
}

}  // namespace framework
