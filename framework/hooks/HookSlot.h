#pragma once
// The storage behind a hook: one value per Tag, emptied whenever the engine is reset, so an
// installer from one test (or one run) never leaks into the next.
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

}  // namespace framework
