#pragma once
// The fishing platform interface: the phone's platform services and the fishing account client.
// Its own bodies are the defaults every platform variant inherits: the account requests (signed
// GETs to Global::sdkUrl, 20 s), a few local answers, and no-ops a variant overrides. Results
// come back as events on the event centre, as callbacks, or as message boxes and tips.
//
// The account service wants passwords and identity fields as query parameters; the client keeps
// that, but a request URL is never logged (a log line names the path only), and the service's
// address decides the scheme (https where it is https).
//
// Captcha: a reply with code 11394 stores the request's continuation; the next native
// "yidun_captcha_return" runs it once and drops it, so a second answer re-sends nothing. Two
// captcha-gated requests in flight each keep their own continuation (answered in order, or by
// the captcha id when the answer names one that is waiting).
//
// Callbacks of requests still in flight when the interface dies are dropped. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "fishing/foundation/sdk/DeviceInfo.h"
#include "platform/core/Value.h"
#include "platform/core/Vector2.h"

namespace fishing {

struct AccountReply;

class SDKInterface {
public:
    using Action = std::function<void()>;
    using CaptchaAction = std::function<void(const std::string& captchaId, const std::string& validate)>;
    using Params = std::map<std::string, std::string>;

    SDKInterface();
    virtual ~SDKInterface();
    SDKInterface(const SDKInterface&) = delete;
    SDKInterface& operator=(const SDKInterface&) = delete;

    const DeviceInfo& deviceInfo() const { return _deviceInfo; }
    DeviceInfo _deviceInfo;
    std::string originalDeviceId;
    std::string fingerPointId;
    bool hasDeviceAccount = true;

    // ---- virtual operations, in slot order ----
    virtual void AgreePrivacy() {}
    virtual void InitSdk();
    virtual void CallNativeCommand(const std::string&) {}
    virtual std::string GetClientId();
    virtual std::string GetServerUrl();
    virtual std::string GetCdnUrl();
    virtual std::string GetOriginalDeviceId() { return ""; }
    virtual std::string GetOaid() { return ""; }
    virtual std::string GetAdTraceNamespace() { return ""; }
    virtual std::string GetAdTraceAid() { return ""; }
    virtual void ExitGame(const std::string&) {}
    virtual void sdkExit(const std::string&) {}
    virtual void loginByType(const std::string& typeName);
    virtual void loginByGuest() { loginByGuest("", "", ""); }
    virtual void loginByGuest(const std::string& trackId, const std::string& captchaId, const std::string& validate);
    virtual void CheckGuestAccount() { CheckGuestAccount("", "", ""); }
    virtual void CheckGuestAccount(const std::string& trackId, const std::string& captchaId,
                                   const std::string& validate);
    virtual void appleLogin(bool) {}
    virtual void sdkLoginWithPassword(const std::string& mobile, const std::string& password, const std::string& userId) {
        sdkLoginWithPassword(mobile, password, userId, "", "", "");
    }
    virtual void sdkLoginWithPassword(const std::string& mobile, const std::string& password, const std::string& userId,
                                      const std::string& trackId, const std::string& captchaId,
                                      const std::string& validate);
    virtual void getLoginVerifyCode(const std::string& mobile, Action action) {
        getLoginVerifyCode(mobile, std::move(action), "", "", "");
    }
    virtual void getLoginVerifyCode(const std::string& mobile, Action action, const std::string& trackId,
                                    const std::string& captchaId, const std::string& validate);
    virtual void getV5LoginVerifyCode(const std::string& mobile, Action action) {
        getV5LoginVerifyCode(mobile, std::move(action), "", "", "");
    }
    virtual void getV5LoginVerifyCode(const std::string& mobile, Action action, const std::string& trackId,
                                      const std::string& captchaId, const std::string& validate);
    virtual void sdkLoginWithCode(const std::string& mobile, const std::string& smscode) {
        sdkLoginWithCode(mobile, smscode, "", "", "");
    }
    virtual void sdkLoginWithCode(const std::string& mobile, const std::string& smscode, const std::string& trackId,
                                  const std::string& captchaId, const std::string& validate);
    virtual void sdkResetPassword(const std::string& mobile, const std::string& password, const std::string& smscode) {
        sdkResetPassword(mobile, password, smscode, "", "", "");
    }
    virtual void sdkResetPassword(const std::string& mobile, const std::string& password, const std::string& smscode,
                                  const std::string& trackId, const std::string& captchaId,
                                  const std::string& validate);
    virtual void bindMobile(const std::string& mobile, const std::string& vcode, const std::string& userId,
                            Action action) {
        bindMobile(mobile, vcode, userId, std::move(action), "", "", "");
    }
    virtual void bindMobile(const std::string& mobile, const std::string& vcode, const std::string& userId,
                            Action action, const std::string& trackId, const std::string& captchaId,
                            const std::string& validate);
    virtual void binbSnid(const std::string& mobile, const std::string& vcode, const std::string& userId) {
        binbSnid(mobile, vcode, userId, "", "", "");
    }
    virtual void binbSnid(const std::string& mobile, const std::string& vcode, const std::string& userId,
                          const std::string& trackId, const std::string& captchaId, const std::string& validate);
    virtual void loginByToken(const std::string& token) { loginByToken(token, "", "", ""); }
    virtual void loginByToken(const std::string& token, const std::string& trackId, const std::string& captchaId,
                              const std::string& validate);
    virtual void wxlogin(const std::string& snsId, const std::string& snsToken, const std::string& snsRefreshToken) {
        wxlogin(snsId, snsToken, snsRefreshToken, "", "", "");
    }
    virtual void wxlogin(const std::string& snsId, const std::string& snsToken, const std::string& snsRefreshToken,
                         const std::string& trackId, const std::string& captchaId, const std::string& validate);
    virtual std::string getLoginTypes() { return ""; }
    virtual bool isWXAppInstalled() { return false; }
    virtual void showLocalAccount() {}
    virtual void fbShare(const std::string&, const std::string&) {}
    virtual void GoSA() {}
    virtual void payDiamond(const std::string& diamondId, const std::string& diamondCount,
                            const std::string& diamondName, const std::string& diamondPrice,
                            const std::string& appInfo, const std::string& prodOrderId, int32_t typeExt,
                            int64_t userId);
    virtual void buyCoinDirect(const std::string& prodId, const std::string& prodName, const std::string& prodCount,
                               const std::string& prodPrice, const std::string& appInfo,
                               const std::string& prodOrderId, int32_t typeExt, int64_t userId);
    virtual void doOrder(const std::string& prodId, const std::string& prodName, const std::string& prodPrice,
                         const std::string& prodOrderId);
    virtual void doCharge(const std::string& prodId, const std::string& prodName, const std::string& prodPrice,
                          const std::string& prodOrderId, int32_t vipLevel);
    virtual void ChargeWithType(const std::string&, const std::string&, const std::string&) {}
    virtual void upgradeAccount() {}
    virtual void getSnsInfo(const std::string&) {}
    virtual void shareUrl(int32_t type, const std::string& title, const std::string& content, const std::string& url);
    virtual void sharePic(int32_t type, const std::string& title, const std::string& content, const std::string& pic);
    virtual void shareVideo(int32_t type, const std::string& title, const std::string& content,
                            const std::string& videoUrl);
    virtual std::vector<uint8_t> readAssetFile(const std::string&) { return {}; }
    virtual void DecodeBytes(std::vector<uint8_t>&) {}
    virtual void RatePraise() {}
    virtual void submitPushToken() {}
    virtual void openUrl(const std::string& url);
    virtual void ShowAlert(const std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&) {}
    virtual void CheckUserIdentify(const std::string& token, bool isRefreshData, int32_t onlineTime);
    virtual void OneKeyCertificate() {}
    virtual void DoUserIdentify(const std::string& name, const std::string& idcard);
    virtual bool CanAppleLogin() { return false; }
    virtual engine::Vector2 GetDisplayMetrics() { return {}; }
    virtual void showSDKAuthView(const std::string&) {}
    virtual void UnInitSdk() {}
    virtual void OpenUserProtocl() {}
    virtual void OpenUserPirvacy() {}
    virtual void ShowElva(const std::string&, const std::string&, const std::string&, int32_t) {}
    virtual void ShowElva(const std::string& showConversationFlag, int32_t vip);
    virtual void SetRangerAppLog(int32_t) {}
    virtual std::string GetDeleteAccountParams();
    virtual void DeleteAccount();
    // The login type is not used.
    virtual void loginByToken(const std::string& /*loginType*/, const std::string& token) { loginByToken(token); }
    virtual void firebaseReport(const std::string&, const std::string&, const std::string&, const std::string&) {}
    virtual void appsflyerReport(const std::string&, const std::string&, const std::string&, const std::string&) {}
    virtual std::string getAppsFlyerDevId() { return ""; }
    virtual void setAppsFlyerCustomerUId() {}
    virtual std::string ReadClipboard() { return ""; }
    virtual void WriteClipboard(const std::string&) {}
    virtual void ResetGuest() {}
    virtual void ReportUserInfo(int32_t, const std::string&, int32_t) {}
    virtual void ReportLogin() {}
    virtual void ReportPay(const std::string&, int32_t) {}
    virtual void ReportBankrupt() {}
    virtual void ReportGunUp(int64_t) {}
    virtual void ReportCertificate() {}
    virtual std::string GetAppsFlyerDevId(int32_t) { return ""; }
    virtual int32_t IsAllowedNotification() { return 1; }
    virtual void RequestNotificationPerm() {}
    virtual int64_t GetDeviceAvailableSpace() { return -1; }
    virtual void RequestStoragePerm() {}
    virtual void PushLocalNotification(int32_t, int64_t, const std::string&, const std::string&, const std::string&,
                                       const std::string&) {}
    virtual void CancelLocalNotification(int32_t) {}
    virtual std::string GetNotificationParam() { return ""; }
    // createTime: UTC seconds.
    virtual void ListRole(int64_t userId, const std::string& token, int64_t createTime);
    virtual void CreateRole(int64_t userId, const std::string& token, int64_t createTime);
    virtual void CombineVideo(const std::vector<std::string>& videos, const std::vector<double>& speeds,
                              const std::string& audio, const std::string& outVideo);
    virtual std::string GetSdkClientVersion() { return ""; }
    virtual void OpenAPP(const std::string&) {}
    virtual bool HasDeviceAccount() { return hasDeviceAccount; }
    virtual bool IsEmulator() { return false; }
    virtual void bindSns(const std::string&, const std::string&) {}
    virtual void killProcess() {}
    virtual void CancelAllLocalNotifications() {}
    virtual void PushLocalNotifications(const std::string&, const std::string&, int32_t, int32_t) {}
    virtual void openPush() {}
    virtual bool checkPushEnabled() { return true; }
    virtual void setFirebaseUserId() {}
    virtual void ShowYidunCaptcha(CaptchaAction action) { ShowYidunCaptcha("", std::move(action)); }
    virtual void ShowYidunCaptcha(const std::string& capthcaId, CaptchaAction action);
    virtual void ShowYidunLiveDetect() {}
    virtual std::string GetBIParams();
    virtual std::string GetFingerPointId() { return ""; }
    virtual void InitKSTask() {}
    virtual void ShowKSTask() {}
    virtual std::string GetPackageSignature() { return ""; }
    virtual void SetReceiptVerifyMode(int32_t) {}
    virtual int32_t CheckIPhone15() { return 0; }
    virtual int32_t CheckHWSystem() { return 0; }
    virtual std::string GetLangType() { return ""; }
    virtual std::string GetLocalProducts() { return ""; }
    virtual int32_t GetScreenNotchSize() { return 0; }
    virtual void InstallApk(const std::string&) {}
    virtual void RestartGame() {}
    virtual int32_t GetScreenOrientation() { return 0; }

    // ---- non-virtual ----
    void ShowError(const std::string& tips);
    void checkNetwork(std::function<void(int32_t)> action);
    void OnYidunCaptchaReturn(const engine::Args& payload);
    void OnYidunCaptchaFailed(const engine::Args& payload);
    void OnYidunLiveDetectReturn(const engine::Args& payload);
    void OnYidunLiveDetectFailed(const engine::Args& payload);
    static uint32_t zqrand(uint32_t seed);

    // Continuations waiting for a captcha answer, oldest first.
    size_t PendingCaptchaCount() const { return captchaQueue_.size(); }

    // What the fishing screens show (message boxes and tips live in the battle layer, which
    // installs them). Without them a text goes to the log.
    struct Presenter {
        std::function<void(const std::string& text)> messageBox;
        std::function<void(const std::string& text, float seconds)> messageTip;
    };
    static void InstallPresenter(Presenter presenter);

protected:
    void handleOrder(int code, const std::string& text);
    void handleCharge(int code, const std::string& text);
    void ShowTip(const std::string& text, float seconds);

private:
    enum class Block { Device, Tracking, Risk, Captcha };
    void AddBlocks(Params& p, std::initializer_list<Block> blocks, const std::string& trackId,
                   const std::string& captchaId, const std::string& validate);
    // Signed GET of path on the account service; cb runs only while this interface lives.
    void Send(const char* path, const std::string& query, std::function<void(int, const std::string&)> cb);
    void SendSigned(const char* path, const Params& p, std::function<void(int, const std::string&)> cb);
    // The two verification-code requests, which differ only in their path.
    void SendVerifyCode(const char* path, bool v5, const std::string& mobile, Action action, const std::string& trackId,
                        const std::string& captchaId, const std::string& validate);
    // The captcha step of a reply with code 11394: retry runs with (trackId, captchaId, validate).
    void Captcha(const AccountReply& reply,
                 std::function<void(const std::string&, const std::string&, const std::string&)> retry);
    // Reads the reply; false (and the error logged with the path) when it is not a JSON object.
    static bool ReadOrLog(const char* path, const std::string& text, AccountReply& out);
    // The same, and false (logged) when the reply has no integer result.code to act on.
    static bool ReadCodedOrLog(const char* path, const std::string& text, AccountReply& out);
    void ForgetLoginToken(const std::string& loginType);

    struct PendingCaptcha {
        std::string captchaId;
        CaptchaAction action;
    };
    std::deque<PendingCaptcha> captchaQueue_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace fishing
