#include "services/hooks/LoadingManagerHook.h"

#include "framework/hooks/HookSlot.h"

namespace services {
namespace {
std::function<void()>& Slot() { return framework::HookSlot<LoadingManagerHook, std::function<void()>>(); }
}  // namespace

void LoadingManagerHook::Install(std::function<void()> backToLogin) { Slot() = std::move(backToLogin); }

void LoadingManagerHook::BackToLogin() {
    if (Slot()) Slot()();
}

void LoadingManagerHook::Reset() { Slot() = nullptr; }

}  // namespace services
