/*
 * Keeps the script callbacks in one shared slot, where an event dispatch installed on its own
 * survives a later Install that brings none.
 */
#include "framework/hooks/WindowScriptsHook.h"

#include "framework/hooks/HookSlot.h"

namespace framework {

namespace {
WindowScriptsHook::Scripts& Slot() { return HookSlot<WindowScriptsHook, WindowScriptsHook::Scripts>(); }
}  // namespace

void WindowScriptsHook::Install(Scripts scripts) {
    // Taken out first, because the assignment below overwrites the whole struct.
    auto dispatch = std::move(Slot().dispatchEvent);
    Slot() = std::move(scripts);
    if (!Slot().dispatchEvent) Slot().dispatchEvent = std::move(dispatch);
}
void WindowScriptsHook::InstallDispatch(std::function<void(const std::string&, const engine::Args&)> dispatch) {
    Slot().dispatchEvent = std::move(dispatch);
}
const WindowScriptsHook::Scripts& WindowScriptsHook::Get() { return Slot(); }
// Drops the dispatch too.
void WindowScriptsHook::Reset() { Slot() = Scripts{}; }

}  // namespace framework
