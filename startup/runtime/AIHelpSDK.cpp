/*
 * Each getter reads its value from the client settings anew on every call and keeps no copy. The
 * help request passes straight through, with a fixed "mahjong" tag as first argument.
 */
#include "startup/runtime/AIHelpSDK.h"

#include "services/config/ClientSettings.h"
#include "services/hooks/InAsHelper.h"

namespace startup {

std::string AIHelpSDK::appKey() { return services::ClientSettings::GetString("aihelp.appKey"); }
std::string AIHelpSDK::domain() { return services::ClientSettings::GetString("aihelp.domain"); }
std::string AIHelpSDK::appId() { return services::ClientSettings::GetString("aihelp.appId"); }

void AIHelpSDK::OpenAIHelp(const std::string& userId, const std::string& userName, const std::string& vip) {
    services::InAsHelper::DDZStaticClassCal("AIhelpFuncEx", {"mahjong", userId, userName, vip});
}

}  // namespace startup
