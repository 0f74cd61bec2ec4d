/*
 * Keeps the open windows in one process-wide map from window type to list, the end of a list being
 * its top. Windows are added on opening and taken out by pointer wherever they stand, so they can
 * close in any order. ItemUI windows are turned away before the map is touched.
 */
#include "framework/windows/UIStackManager.h"

#include <algorithm>

#include "framework/windows/UIBase.h"
#include "framework/windows/UIManager.h"
#include "platform/core/Engine.h"

namespace framework {

namespace {
constexpr UIType kStackedTypes[] = {UIType::SceneBg,  UIType::NormalUI,  UIType::MiddleUI, UIType::PopUpUI,
                                    UIType::GuideUI, UIType::LoadingUI, UIType::Click};
}

std::map<UIType, UIStackManager::UIList>& UIStackManager::GetStackMap() {
    static std::map<UIType, UIList> stacks;
    // The static initialiser runs once, so the map gets a single reset hook however often it is
    // asked for.
    static const bool hooked = (engine::Engine::AddResetHook([] { stacks.clear(); }), true);
    (void)hooked;
    return stacks;
}

void UIStackManager::ResetStacks() { GetStackMap().clear(); }

UIStackManager::UIStackManager() {
    auto& stacks = GetStackMap();
    // A later manager finds the map filled and leaves the windows in it alone.
    if (stacks.empty())
        for (UIType t : kStackedTypes) stacks[t];
}

void UIStackManager::OnUIOpen(UIBase* ui) {
    if (!ui || ui->uiType == UIType::ItemUI) return;
    UIList& stack = GetStackMap()[ui->uiType];
    // With [A, B] on the stack, opening A again adds nothing and B stays on top.
    if (std::none_of(stack.begin(), stack.end(), [ui](const auto& r) { return r.get() == ui; })) stack.emplace_back(ui);
}

void UIStackManager::OnUIClose(UIBase* ui) { RemoveWindow(ui); }

void UIStackManager::RemoveWindow(UIBase* ui) {
    if (!ui || ui->uiType == UIType::ItemUI) return;
    auto& stacks = GetStackMap();
    auto it = stacks.find(ui->uiType);
    if (it != stacks.end()) std::erase_if(it->second, [ui](const auto& r) { return r.get() == ui; });
}

UIBase* UIStackManager::GetLastUI(UIType type) {
    if (type == UIType::ItemUI) return nullptr;
    auto& stacks = GetStackMap();
    auto it = stacks.find(type);
    if (it == stacks.end() || it->second.empty()) return nullptr;
    return it->second.back().get();
}

void UIStackManager::CloseLastUIWindow(UIType type) {
    if (type == UIType::ItemUI) return;
    if (UIBase* top = GetLastUI(type)) UIManager::CloseUI(top);
}

}  // namespace framework
