#include "framework/hooks/AtlasAssetsHook.h"

#include <mutex>

#include "platform/core/Engine.h"

namespace framework {

namespace {
AtlasAssetsHook::Assets& Slot() {
    static AtlasAssetsHook::Assets a;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { AtlasAssetsHook::Reset(); }); });
    return a;
}
}  // namespace

void AtlasAssetsHook::Install(Assets assets) { Slot() = std::move(assets); }
bool AtlasAssetsHook::Installed() { return static_cast<bool>(Slot().loadSync); }
const AtlasAssetsHook::Assets& AtlasAssetsHook::Get() { return Slot(); }
void AtlasAssetsHook::Reset() { Slot() = Assets{}; }

}  // namespace framework
