#pragma once
// The platform interface of the fishing plug-in on Android: leaving, login by type and payment
// go to the card game's bridge, which owns the host application's payment and login.
#include <string>

#include "fishing/foundation/sdk/SDKInterface.h"

namespace fishing {

class FishAndroidInterface : public SDKInterface {
public:
    // The device record: the stored device id as uuid and mac.
    FishAndroidInterface();

    void ExitGame(const std::string& sdkName) override;
    void sdkExit(const std::string& sdkName) override;
    void loginByType(const std::string& typeName) override;
    void payDiamond(const std::string& diamondId, const std::string& diamondCount, const std::string& diamondName,
                    const std::string& diamondPrice, const std::string& appInfo, const std::string& prodOrderId,
                    int32_t typeExt, int64_t userId) override;
    int32_t GetScreenNotchSize() override { return 55; }

protected:
    // "" on Android, "ios" on iOS: the seventh value of the card game's payment call.
    virtual std::string PlatformText() const { return ""; }
};

}  // namespace fishing
