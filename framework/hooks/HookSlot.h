#pragma once
// The storage behind every hook (an upward call a higher layer installs into a lower one): one
// value per Tag. HookSlot is emptied whenever the engine is reset, so an installer from one test
// (or one run) never leaks into the next. PersistentHookSlot is for the few hooks a layer
// installs from its static start-up, before any engine exists: those are kept across resets.
#include <mutex>

#include "platform/core/Engine.h"

namespace framework {

template <class Tag, class T>
T& HookSlot() {
    static T value;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { value = T{}; }); });
    return value;
}

template <class Tag, class T>
T& PersistentHookSlot() {
    static T value;
    return value;
}

}  // namespace framework
