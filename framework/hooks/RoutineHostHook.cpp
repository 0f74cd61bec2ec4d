#include "framework/hooks/RoutineHostHook.h"

#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/MonoBehaviour.h"

namespace framework {

namespace {
engine::Ref<engine::MonoBehaviour>& Slot() {
    static engine::Ref<engine::MonoBehaviour> host;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { RoutineHostHook::Reset(); }); });
    return host;
}
}  // namespace

void RoutineHostHook::Install(engine::MonoBehaviour* host) { Slot() = engine::Ref<engine::MonoBehaviour>(host); }

void RoutineHostHook::Uninstall(engine::MonoBehaviour* host) {
    auto& slot = Slot();
    if (slot.get() == host || !slot) slot.reset();
}

engine::MonoBehaviour* RoutineHostHook::Host() { return Slot().get(); }

void RoutineHostHook::Reset() { Slot().reset(); }

}  // namespace framework
