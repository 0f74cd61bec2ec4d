#include "services/hooks/LoadingManagerHook.h"

namespace services {
namespace {
std::function<void()>& Slot() {
    static std::function<void()> f;
    return f;
}
}  // namespace

void LoadingManagerHook::Install(std::function<void()> backToLogin) { Slot() = std::move(backToLogin); }

void LoadingManagerHook::BackToLogin() {
    if (Slot()) Slot()();
}

void LoadingManagerHook::Reset() { Slot() = nullptr; }

}  // namespace services
