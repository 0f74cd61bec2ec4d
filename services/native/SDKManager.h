#pragma once
// Commands to the host application's native layer (logins, SMS and phone binding, payment,
// agreement, device registration), the handling of its login and payment results, and the two
// purchase orders placed with the account service before "pay".
//
// Each command is a JSON object whose first key is "cmd", then its fields in a fixed order.
// User ids are 64-bit; a price goes to the native side as the decimal number of its own text
// ("6.99"), never through a float. The signed order URL and the order answer carry the user's
// token: log lines show the URL up to its "?" and the answer with its secrets left out.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/Singleton.h"
#include "platform/core/Value.h"

namespace services {

class SDKManager : public framework::Singleton<SDKManager> {
public:
    static constexpr const char* OrderPath = "/open/v4/sk/ios/order/v3?";
    static constexpr int OrderTimeout = 30;
    static constexpr int FishGameId = 20517;
    static constexpr int DdzGameId = 20533;

    ~SDKManager() override;

    // Listens to the native login and payment results on the bus (once).
    void Init();

    void LoginByType(const std::string& loginType);
    void LoginByWechat() { LoginByType("weixin"); }
    void LoginByApple() { LoginByType("apple"); }
    void LoginByGuest() { LoginByType("zqGuest"); }
    void LoginByToken();
    void LoginByLiveAccountId(const std::string& accountId, const std::string& pwd);
    void GetSmsCode(const std::string& phone, const std::string& userId);
    void LoginByPhone(const std::string& phone, const std::string& code);
    void GetSmsCodeB(const std::string& phone, const std::string& userId);
    void CheckUserIsBindMobile(const std::string& phone, const std::string& code, const std::string& userId);
    void bindByVerifyCode(const std::string& userId, const std::string& phone, const std::string& code);
    void Logout();
    void SdkExit(const std::string& sdkName);
    void UserAccepted();
    void SetLoginUrl(const std::string& loginUrl);
    void SetUUID(int64_t userid);
    void RegisterApp(const std::string& id, const std::string& appSecret);
    void SetVersion(const std::string& version);
    // proPrice: decimal text; a text that is not a finite number raises std::invalid_argument
    // and nothing is sent.
    void Pay(const std::string& proPrice, int proCount, const std::string& proId, const std::string& proName,
             int64_t userId, int gameId, const std::optional<std::string>& appInfo,
             const std::optional<std::string>& fishOrderId);

    // Re-labels a native message: same JSON with "cmd" = newCmd, raised under newCmd.
    void SwitchCmd(const std::string& jsonStr, const std::string& newCmd);

    // The card game's in-app purchase ("DDZMJPay"). Malformed numbers raise before anything.
    void Buy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
             const std::string& proName, const std::string& appInfo);
    // Purchase orders for the fishing game and the card game, then "pay".
    void FishBuy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                 const std::string& proName, const std::string& fishUserId, const std::string& fishClientId,
                 const std::string& prodOrderId, const std::string& appInfo);
    void DdzBuy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                const std::string& proName, const std::string& UserId, const std::string& ClientId,
                const std::string& prodOrderId, const std::string& appInfo);

    bool IsShowAppleLogin() const { return false; }
    void InitIosSdk() {}
    void Quit();

    // The handlers of Init.
    void OnLoginSuccess(const engine::Args& args);
    void OnLoginFailed(const engine::Args& args);
    void OnLoginCancel(const engine::Args& args);
    void OnLogout(const engine::Args& args);
    void OnPaySuccess(const engine::Args& args);
    void OnPayFailed(const engine::Args& args);
    void OnPayCancel(const engine::Args& args);

    // The price text checked as a finite decimal number; raises std::invalid_argument.
    static double CheckedPrice(const std::string& proPrice);

private:
    bool inited_ = false;
    struct Order {
        const char* appId;
        const char* logTag;  // "捕鱼" or "地主"
        int gameId;
        bool payWithAppInfo;
    };
    void PlaceOrder(const Order& order, const std::string& base, const std::string& proPrice,
                    const std::string& proId, const std::string& proName, const std::string& userId,
                    const std::string& clientId, const std::string& prodOrderId, const std::string& appInfo);
    void OnOrderAnswer(const Order& order, const std::string& price, const std::string& proId,
                       const std::string& proName, const std::string& appInfo, bool ok, const std::string& text);
};

}  // namespace services
