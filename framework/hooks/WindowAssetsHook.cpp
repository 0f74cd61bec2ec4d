/*
 * Keeps the loaders as one struct in a shared slot, replaced and emptied as a whole.
 */
#include "framework/hooks/WindowAssetsHook.h"

#include "framework/hooks/HookSlot.h"

namespace framework {

namespace {
WindowAssetsHook::Assets& Slot() { return HookSlot<WindowAssetsHook, WindowAssetsHook::Assets>(); }
}  // namespace

void WindowAssetsHook::Install(Assets assets) { Slot() = std::move(assets); }
// Only the prefab loader counts: a set with just loadText reads as not installed.
bool WindowAssetsHook::Installed() { return static_cast<bool>(Slot().loadPrefabAsync); }
const WindowAssetsHook::Assets& WindowAssetsHook::Get() { return Slot(); }
void WindowAssetsHook::Reset() { Slot() = Assets{}; }

}  // namespace framework
