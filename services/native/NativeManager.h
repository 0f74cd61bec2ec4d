#pragma once
// Further native services. The host application answers none of them here: they do nothing,
// and callers rely on no result. Two ask the card game's code about notifications.
#include <string>

#include "framework/core/Singleton.h"

namespace services {

class NativeManager : public framework::Singleton<NativeManager> {
public:
    // The card game's "IsOpenedMessage"; false until its code is loaded.
    bool IsNotificationEnabled();
    // The card game's "JumpToNotificationSetting".
    void GotoNotificationSetting();
    bool IsInstallWc() const { return false; }
    int GetUserTrackType() const { return 1; }

    void Init() {}
    void OnShareSuccess(const std::string&) {}
    void OnSetClientId(const std::string&) {}
    void GetCurrentProcessMemory() {}
    void OpenAppStore(const std::string&) {}
    void JumpAppMarket(const std::string&) {}
    void ReportLbs() {}
    void ReportLBS() {}
    void GetClientId() {}
    void RequestPermission(const std::string&) {}
    std::string GetSchemeStr() { return ""; }
    void ReportPay(const std::string&, int) {}
    std::string GetServerUrlByIosSchemeUrl() { return ""; }
    void Certification(const std::string&, const std::string&) {}
    void WechatSharePic(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) {}
    void WechatShareUrl(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&) {}
    void sdkShare(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
                  const std::string&) {}
    void sdkShare_IOS(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, const std::string&) {}
    void OpenNativeLog(const std::string&) {}
    void InsMJ(const std::string&) {}
    void InitInterruptServer() {}
    void CheckNotificationState() {}
};

}  // namespace services
