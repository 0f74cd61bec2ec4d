#pragma once
// The mahjong build's configuration. Identities and service addresses come from the client's
// settings file (ClientSettings); Configs::LoadSettings fills them at start.
#include <cstdint>
#include <string>

namespace services {

class MjConfigs {
public:
    static inline float bundleVersion = 5.71f;
    static inline int32_t bundleVersionCode = 57100;
    static inline std::string snsId;    // social-login app secret (setting "sns.appSecret")
    static inline std::string wxAppId;  // social-login app id (setting "sns.wxAppId")
    static inline int32_t _resPlayMode = 2;
    static inline bool isInstallWC = false;
    static inline bool isShowFirends = false;
    static inline bool isShowAuthentication = false;
    static inline std::string LoginType = "ddz";
    static inline bool isShowEscape = false;
    static inline bool isExitConfirm = true;
    static inline bool isRec = false;
    static inline bool isSupportAd = true;

    // Called by the first scene at start; the values are already in place.
    static void Init() {}

    static std::string packageName();  // setting "build.packageName"
    static int32_t resPlayMode() { return _resPlayMode; }
    static std::string clientId();  // setting "build.clientId"
    static int32_t intClientId() { return 31523; }
    static std::string updateKey() { return "common/AB_Android_MJ"; }
    // False only when the card game reports the channel "XIAOMI".
    static bool isShowCustomerService();

    // Back to the build's values (tests).
    static void Reset();
};

}  // namespace services
