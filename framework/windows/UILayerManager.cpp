/*
 * Turns a window's place in its type's list into a sorting order and writes it through the
 * window's UIDepth. Opening appends the window and applies the orders; closing only removes the
 * entry, so the others keep their numbers until another window of that type joins or ResetOrder is
 * called. The camera records are a separate lookup by key.
 */
#include "framework/windows/UILayerManager.h"

#include <algorithm>

#include "framework/windows/UIBase.h"
#include "framework/windows/UIBgManager.h"
#include "framework/windows/UIDepth.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/LayerMask.h"

namespace framework {

namespace {
constexpr UIType kListedTypes[] = {UIType::SceneBg,  UIType::NormalUI,  UIType::MiddleUI, UIType::PopUpUI,
                                   UIType::GuideUI, UIType::LoadingUI, UIType::Click};

bool Contains(const UILayerManager::UIList& list, const UIBase* ui) {
    return std::any_of(list.begin(), list.end(), [ui](const auto& r) { return r.get() == ui; });
}
}  // namespace

UILayerManager::UILayerManager() {
    for (UIType t : kListedTypes) _uIs[t];
}

int UILayerManager::BaseOrder(UIType type, int index) {
    if (type == UIType::SceneBg) return 0;
    // A type of value 3 at index 2 gives 3000 - 1000 + 200 = 2200. Index 10 would give 3000, the
    // base of value 4.
    return int(type) * 1000 - 1000 + 100 * index;
}

void UILayerManager::OnUIOpen(UIBase* ui) {
    if (!ui) return;
    if (ui->uiType != UIType::ItemUI) {
        UIList& list = _uIs[ui->uiType];
        // Showing a window that is already listed leaves its place and order unchanged.
        if (!Contains(list, ui)) {
            list.emplace_back(ui);
            ApplyOrders(ui, true);
        }
    }
    if (ui->CameraKey != 1) engine::SetLayerRecursively(ui->gameObject(), UIBgManager::LayerForKey(ui->CameraKey));
}

void UILayerManager::ResetOrder(UIBase* ui) { ApplyOrders(ui, false); }

void UILayerManager::ApplyOrders(UIBase* ui, bool joinedOnly) {
    if (!ui) return;
    const UIType type = ui->uiType;
    auto it = _uIs.find(type);
    if (it == _uIs.end()) return;
    const UIList list = it->second;  // a window's Awake may open or close others
    for (size_t i = 0; i < list.size(); ++i) {
        UIBase* w = list[i].get();
        if (!w) continue;
        auto* depth = w->GetComponent<UIDepth>();
        if (!depth) depth = w->gameObject()->AddComponent<UIDepth>();
        if (!depth) continue;
        // After a close the indices shift. With windows at +0, +100 and +200, closing the first
        // and opening another gives the two left +0 and +100 and the new one +200. An entry whose
        // window is gone is skipped but still takes up an index.
        const int order = BaseOrder(type, int(i));
        // Showing one window must not cost a walk of every other open window of its type.
        if (joinedOnly && w != ui && depth->Order == order && depth->OldOrder == order) continue;
        depth->Order = order;
        depth->SetOrder();
    }
}

void UILayerManager::OnUIClose(UIBase* ui) {
    if (!ui || ui->uiType == UIType::ItemUI) return;
    auto it = _uIs.find(ui->uiType);
    if (it == _uIs.end()) return;
    std::erase_if(it->second, [ui](const auto& r) { return r.get() == ui; });
}

// The pointer stays valid until the record of that key is erased, since adding other keys does not
// move map entries.
UILayerManager::UICameraData* UILayerManager::GetUICameraDataByKey(int key) {
    auto it = UICameraDic.find(key);
    return it == UICameraDic.end() ? nullptr : &it->second;
}

void UILayerManager::AddUICameraDataByKey(int key, UICameraData data) { UICameraDic[key] = std::move(data); }

void UILayerManager::RemoveUICameraDataByKey(int key) { UICameraDic.erase(key); }

}  // namespace framework
