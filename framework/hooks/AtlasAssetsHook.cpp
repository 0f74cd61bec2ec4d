/*
 * Keeps the installed functions in one process-wide slot, which an engine reset empties just as
 * Reset does.
 */
#include "framework/hooks/AtlasAssetsHook.h"

#include "framework/hooks/HookSlot.h"

namespace framework {

namespace {
AtlasAssetsHook::Assets& Slot() { return HookSlot<AtlasAssetsHook, AtlasAssetsHook::Assets>(); }
}  // namespace

void AtlasAssetsHook::Install(Assets assets) { Slot() = std::move(assets); }
// Judged by loadSync alone: a set without it counts as not installed.
bool AtlasAssetsHook::Installed() { return static_cast<bool>(Slot().loadSync); }
const AtlasAssetsHook::Assets& AtlasAssetsHook::Get() { return Slot(); }
void AtlasAssetsHook::Reset() { Slot() = Assets{}; }

}  // namespace framework
