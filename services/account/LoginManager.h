#pragma once
// The player's login to the hall. The login runs in the card game's code (Login) or through the
// client's own guest and token requests to the login service (LoginLogic, LoginByToken); either
// road ends in LoginResult, which fills AccountData, stores the tokens, opens "NetLoading" and
// connects the hall socket to the server of the reply. A failed login raises
// "NATIVE_LOGIN_FAILED_1" with the text to show.
//
// The login URL must be https (tokens travel in the request bodies), except on a loopback host,
// and the login requests follow no redirect: a 3xx answer is a failed login naming its host.
// A reply that holds only a token leads to a token login; such repeats are bounded, so a
// service that keeps answering that way ends in a failed login instead of a loop. Log lines
// carry no token, password or device id, and URLs only up to their "?". Main thread only.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace services {

class LoginManager {
public:
    static constexpr const char* GuestPath = "open/v4/user/createGuest";
    static constexpr const char* TokenPath = "open/v4/user/loginByToken";
    static constexpr const char* LoginFailedEvent = "NATIVE_LOGIN_FAILED_1";
    // Seconds each login request may take (tests shorten it).
    static inline int RequestTimeout = 10;
    // Token logins that token-only replies may start in a row.
    static constexpr int MaxTokenRepeats = 3;

    static inline std::string loginUrl;
    static inline bool isChange = false;

    // Starts the login in the card game's code ("DDZDDZMJLogin"); action is not used.
    static void Login(const engine::Value& action = {});
    // The guest request.
    static void LoginLogic();
    static void TestLogin() { LoginLogic(); }
    // The token request.
    static void LoginByToken(const std::string& token);
    // A login reply (or the transport's error text when success is false).
    static void LoginResult(bool success, const std::string& text);
    // A native login's result (Android).
    static void LoginSuc(const std::string& result);
    // The plug-in data and the account from a native login result; false when it cannot be read.
    static bool loginAndroid(const std::string& result);
    static void loginIos(const std::string& result);
    // The plug-ins' login data from a login result; also handed to the plug-in manager. It
    // carries the password the plug-ins' servers expect: never log it.
    static std::string generatePluginData(const nlohmann::json& result);
    // "NetLoading" with "Login", then EnterHall.
    static void EnterGame();
    // Reports the socket start and connects the hall socket to the account's server.
    static void EnterHall();
    // "NetLoading" ("normal"), then the native login of that kind.
    static void LoginByType(const std::string& loginType);
    // LogoutLogic, then the native logout.
    static void Logout();
    // Disconnects, stops the heartbeat, marks isChange and returns to the login screen.
    static void LogoutLogic();
    static bool isChangeAccount() { return isChange; }
    static std::string getCliendID();
    static std::string getSdkLoginUrl();
    // Replaces the login URL; nullopt keeps the one there is.
    static void setLoginUrl(const std::optional<std::string>& url);

    // https, or any scheme of http(s) on a loopback host.
    static bool IsAllowedLoginUrl(const std::string& url);
    // The stored "uuid", or a new random one (32 lower-case hex digits) stored first.
    static std::string DeviceUuid();
    // JSON text with the values of token, password and code fields left out; other text only
    // by its length.
    static std::string RedactForLog(const std::string& text);
    static void Reset();

private:
    static void SendTokenRequest(const std::string& token);
    static bool EnsureLoginUrl();
    static void Failed(const std::string& text);
    static inline int tokenRepeats_ = 0;
};

}  // namespace services
