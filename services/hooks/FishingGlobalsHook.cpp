#include "services/hooks/FishingGlobalsHook.h"

#include "framework/hooks/HookSlot.h"

namespace services {
namespace {
std::function<std::string()>& Slot() { return framework::HookSlot<FishingGlobalsHook, std::function<std::string()>>(); }
}  // namespace

void FishingGlobalsHook::InstallClientId(std::function<std::string()> clientId) { Slot() = std::move(clientId); }
std::optional<std::string> FishingGlobalsHook::clientId() {
    if (!Slot()) return std::nullopt;
    return Slot()();
}
void FishingGlobalsHook::Reset() { Slot() = nullptr; }

}  // namespace services
