#include "framework/hooks/WindowAssetsHook.h"

#include <mutex>

#include "platform/core/Engine.h"

namespace framework {

namespace {
WindowAssetsHook::Assets& Slot() {
    static WindowAssetsHook::Assets a;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { WindowAssetsHook::Reset(); }); });
    return a;
}
}  // namespace

void WindowAssetsHook::Install(Assets assets) { Slot() = std::move(assets); }
bool WindowAssetsHook::Installed() { return static_cast<bool>(Slot().loadPrefabAsync); }
const WindowAssetsHook::Assets& WindowAssetsHook::Get() { return Slot(); }
void WindowAssetsHook::Reset() { Slot() = Assets{}; }

}  // namespace framework
