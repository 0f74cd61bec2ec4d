#pragma once
// The platform interface of the fishing game hosted by the mahjong hall: payment, login, leaving
// and customer service go through the hall's plug-in manager and common SDK facade; everything
// else, the account requests included, is the base's.
#include <string>

#include "fishing/foundation/sdk/SDKInterface.h"

namespace fishing {

class MjFishAndroidInterface : public SDKInterface {
public:
    MjFishAndroidInterface();

    void ExitGame(const std::string& sdkName) override;
    void sdkExit(const std::string& sdkName) override;
    void loginByType(const std::string& typeName) override;
    void payDiamond(const std::string& diamondId, const std::string& diamondCount, const std::string& diamondName,
                    const std::string& diamondPrice, const std::string& appInfo, const std::string& prodOrderId,
                    int32_t typeExt, int64_t userId) override;
    void buyCoinDirect(const std::string& prodId, const std::string& prodName, const std::string& prodCount,
                       const std::string& prodPrice, const std::string& appInfo, const std::string& prodOrderId,
                       int32_t typeExt, int64_t userId) override;
    void openUrl(const std::string& url) override { SDKInterface::openUrl(url); }
    using SDKInterface::ShowElva;
    void ShowElva(const std::string& showConversationFlag, int32_t vip) override;
};

// The iOS build's variant; the two are the same.
class MjFishIOSInterface final : public MjFishAndroidInterface {};

}  // namespace fishing
