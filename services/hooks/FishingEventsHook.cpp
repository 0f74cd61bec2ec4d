#include "services/hooks/FishingEventsHook.h"

#include "framework/hooks/HookSlot.h"

namespace services {
namespace {
struct Fns {
    std::function<bool()> isInFish;
    FishingEventsHook::TriggerFn trigger;
};
struct Tag {};
Fns& Slot() { return framework::HookSlot<Tag, Fns>(); }
}  // namespace

void FishingEventsHook::Install(std::function<bool()> isInFish, TriggerFn trigger) {
    Slot() = Fns{std::move(isInFish), std::move(trigger)};
}
bool FishingEventsHook::isInFish() { return Slot().isInFish && Slot().isInFish(); }
void FishingEventsHook::Trigger(const std::string& name, const engine::Args& payload) {
    if (Slot().trigger) Slot().trigger(name, payload);
}
void FishingEventsHook::Reset() { Slot() = Fns{}; }

}  // namespace services
