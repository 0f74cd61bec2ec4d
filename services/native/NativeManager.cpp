/*
 * Forwards the two notification requests to the card game's code by name.
 */
#include "services/native/NativeManager.h"

#include "services/hooks/InAsHelper.h"

namespace services {

bool NativeManager::IsNotificationEnabled() {
    const engine::Value v = InAsHelper::DDZStaticClassCal("IsOpenedMessage");
    // An answer that is not a bool counts as false.
    return v.isBool() && v.AsBool();
}

void NativeManager::GotoNotificationSetting() { InAsHelper::DDZStaticClassCal("JumpToNotificationSetting"); }

}  // namespace services
