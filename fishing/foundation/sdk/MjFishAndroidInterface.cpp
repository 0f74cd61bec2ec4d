/*
 * Passes the hall-related calls on to whatever functions HallPluginHook holds at that moment. The
 * hook is read afresh on each call, so the hall may install it after this object is built. An
 * empty function is skipped silently, and the caller gets no sign that nothing happened.
 */
#include "fishing/foundation/sdk/MjFishAndroidInterface.h"

#include "fishing/foundation/core/RoleData.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/sdk/HallPluginHook.h"

namespace fishing {

MjFishAndroidInterface::MjFishAndroidInterface() {
    const std::string id = Utils::GetDeviceUUID();
    _deviceInfo = DeviceInfo{"", id, "", id};
}

void MjFishAndroidInterface::ExitGame(const std::string&) {
    // The given name is ignored; the hall is told to leave "Fish" whatever the caller passes.
    if (auto& exit = HallPluginHook::Installed().exitPlugin) exit("Fish");
}

void MjFishAndroidInterface::sdkExit(const std::string&) {
    if (auto& exit = HallPluginHook::Installed().exitPlugin) exit("Fish");
}

void MjFishAndroidInterface::loginByType(const std::string&) {
    // The login type is dropped, so every type starts the same hall routine.
    if (auto& init = HallPluginHook::Installed().initFish) init();
}

void MjFishAndroidInterface::payDiamond(const std::string& diamondId, const std::string& diamondCount,
                                        const std::string& diamondName, const std::string& diamondPrice,
                                        const std::string& appInfo, const std::string& prodOrderId, int32_t, int64_t) {
    if (auto& buy = HallPluginHook::Installed().fishBuy)
        buy(diamondPrice, diamondCount, diamondId, diamondName, prodOrderId, appInfo);
}

void MjFishAndroidInterface::buyCoinDirect(const std::string& prodId, const std::string& prodName,
                                           const std::string& prodCount, const std::string& prodPrice,
                                           const std::string& appInfo, const std::string& prodOrderId, int32_t,
                                           int64_t) {
    if (auto& buy = HallPluginHook::Installed().fishBuy)
        buy(prodPrice, prodCount, prodId, prodName, prodOrderId, appInfo);
}

void MjFishAndroidInterface::ShowElva(const std::string&, int32_t vip) {
    // A user id of zero or less is sent as an empty text, not as "0".
    if (auto& open = HallPluginHook::Installed().openAI)
        open(RoleData::userId > 0 ? std::to_string(RoleData::userId) : "", "userName", std::to_string(vip));
}

}  // namespace fishing
