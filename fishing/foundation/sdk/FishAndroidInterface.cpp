/*
 * Forwards leaving, login and payment to named calls of the card game's bridge, passing the values
 * as a positional list. Nothing comes back through these methods. The iOS class inherits them and
 * differs in payment only through PlatformText.
 */
#include "fishing/foundation/sdk/FishAndroidInterface.h"

#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Utils.h"
#include "services/hooks/InAsHelper.h"

namespace fishing {

using services::InAsHelper;

FishAndroidInterface::FishAndroidInterface() {
    const std::string id = Utils::GetDeviceUUID();
    // Filled by position: idfa and phoneType stay empty, and the one stored id serves as both uuid
    // and mac.
    _deviceInfo = DeviceInfo{"", id, "", id};
}

void FishAndroidInterface::ExitGame(const std::string& sdkName) { InAsHelper::DDZStaticClassCal("DDZExitBuyu", {sdkName}); }
void FishAndroidInterface::sdkExit(const std::string& sdkName) { InAsHelper::DDZStaticClassCal("DDZExitBuyu", {sdkName}); }

void FishAndroidInterface::loginByType(const std::string& typeName) {
    InAsHelper::DDZStaticClassCal("DDZLoginByBuyu", {typeName});
}

void FishAndroidInterface::payDiamond(const std::string& diamondId, const std::string& diamondCount,
                                      const std::string& diamondName, const std::string& diamondPrice,
                                      const std::string& appInfo, const std::string& prodOrderId, int32_t typeExt,
                                      int64_t userId) {
    // The bridge's order is not that of the parameters: price comes second and count fourth.
    // Strings swapped here would still compile.
    InAsHelper::DDZStaticClassCal("DDZFishPay", {diamondId, diamondPrice, diamondName, diamondCount,
                                                 std::to_string(Global::sdkGameID), prodOrderId, PlatformText(),
                                                 appInfo, static_cast<int>(typeExt), static_cast<long long>(userId)});
}

}  // namespace fishing
