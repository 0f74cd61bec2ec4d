#include "services/hooks/PluginsManagerHook.h"

#include "framework/hooks/HookSlot.h"

namespace services {
namespace {
struct Slot {
    PluginsManagerHook::SetFn set;
    std::string data;
};
Slot& TheSlot() { return framework::HookSlot<PluginsManagerHook, Slot>(); }
}  // namespace

void PluginsManagerHook::Install(SetFn setLoginData) { TheSlot().set = std::move(setLoginData); }

void PluginsManagerHook::SetLoginData(const std::string& text) {
    TheSlot().data = text;
    if (TheSlot().set) TheSlot().set(text);
}

const std::string& PluginsManagerHook::loginData() { return TheSlot().data; }

void PluginsManagerHook::Reset() { TheSlot() = Slot{}; }

}  // namespace services
