/*
 * Stores one callback in a shared slot and runs it on request.
 */
#include "framework/hooks/VibrateHook.h"

#include "framework/hooks/HookSlot.h"

namespace framework {

namespace {
std::function<void()>& Slot() { return HookSlot<VibrateHook, std::function<void()>>(); }
}  // namespace

void VibrateHook::Install(std::function<void()> vibrate) { Slot() = std::move(vibrate); }
bool VibrateHook::Installed() { return static_cast<bool>(Slot()); }

void VibrateHook::Vibrate() {
    // Calls a copy, so a callback that replaces or resets the hook stays alive while it runs.
    if (auto fn = Slot()) fn();
}

void VibrateHook::Reset() { Slot() = nullptr; }

}  // namespace framework
