/*
 * Holds one callback in a shared slot; a later install replaces it, and requests reach it with
 * their arguments unchanged.
 */
#include "framework/hooks/UIManagerHook.h"

#include "framework/hooks/HookSlot.h"

namespace framework {
namespace {
UIManagerHook::OpenFn& Slot() { return HookSlot<UIManagerHook, UIManagerHook::OpenFn>(); }
}  // namespace

void UIManagerHook::Install(OpenFn open) { Slot() = std::move(open); }

void UIManagerHook::OpenUIAsyn(const std::string& name, const engine::Value& param, int cameraKey) {
    // Calling an empty std::function would throw, hence the test.
    if (Slot()) Slot()(name, param, cameraKey);
}

void UIManagerHook::Reset() { Slot() = nullptr; }

}  // namespace framework
