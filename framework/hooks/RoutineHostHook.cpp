/*
 * Keeps one engine reference to the current host in a slot that every method here shares, so a
 * later install replaces an earlier one.
 */
#include "framework/hooks/RoutineHostHook.h"

#include "framework/hooks/HookSlot.h"
#include "platform/core/MonoBehaviour.h"

namespace framework {

namespace {
engine::Ref<engine::MonoBehaviour>& Slot() { return HookSlot<RoutineHostHook, engine::Ref<engine::MonoBehaviour>>(); }
}  // namespace

void RoutineHostHook::Install(engine::MonoBehaviour* host) { Slot() = engine::Ref<engine::MonoBehaviour>(host); }

void RoutineHostHook::Uninstall(engine::MonoBehaviour* host) {
    auto& slot = Slot();
    // After hosts A and B are installed in turn, a late Uninstall(A) leaves B in place.
    if (slot.get() == host || !slot) slot.reset();
}

engine::MonoBehaviour* RoutineHostHook::Host() { return Slot().get(); }

void RoutineHostHook::Reset() { Slot().reset(); }

}  // namespace framework
