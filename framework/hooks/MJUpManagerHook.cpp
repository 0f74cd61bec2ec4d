/*
 * Stores the answer function, not its result, so PlayMode runs it anew on each call while one is
 * installed.
 */
#include "framework/hooks/MJUpManagerHook.h"

#include "framework/hooks/HookSlot.h"

namespace framework {
namespace {
std::function<int()>& Slot() { return HookSlot<MJUpManagerHook, std::function<int()>>(); }
}  // namespace

void MJUpManagerHook::Install(std::function<int()> playMode) { Slot() = std::move(playMode); }
int MJUpManagerHook::PlayMode() { return Slot() ? Slot()() : 0; }
// Leaves the function empty, so PlayMode answers 0 again.
void MJUpManagerHook::Reset() { Slot() = nullptr; }

}  // namespace framework
