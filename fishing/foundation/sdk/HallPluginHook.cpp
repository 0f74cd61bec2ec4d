/*
 * Holds the single hook record; Install replaces it whole, so members left empty drop their
 * earlier functions.
 */
#include "fishing/foundation/sdk/HallPluginHook.h"

#include "framework/hooks/HookSlot.h"

namespace fishing {

namespace {
struct Tag;
}

HallPluginHook& HallPluginHook::Installed() { return framework::HookSlot<Tag, HallPluginHook>(); }
void HallPluginHook::Install(HallPluginHook hook) { Installed() = std::move(hook); }

}  // namespace fishing
