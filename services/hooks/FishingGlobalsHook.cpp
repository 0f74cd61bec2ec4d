#include "services/hooks/FishingGlobalsHook.h"

#include "services/config/ClientSettings.h"

namespace services {
namespace {
std::function<std::string()>& Slot() {
    static std::function<std::string()> f;
    return f;
}
}  // namespace

void FishingGlobalsHook::InstallClientId(std::function<std::string()> clientId) { Slot() = std::move(clientId); }
std::string FishingGlobalsHook::clientId() {
    return Slot() ? Slot()() : ClientSettings::GetString("build.fishClientId");
}
void FishingGlobalsHook::Reset() { Slot() = nullptr; }

}  // namespace services
