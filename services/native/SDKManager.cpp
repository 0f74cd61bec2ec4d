/*
 * Turns login, account and purchase requests into JSON commands for the native layer, and turns
 * the native results back into client events. Requests build a command and leave through
 * NativeWrapper; results arrive on the notification bus, where the listeners set up by Init rename
 * and re-raise them or close the payment window. FishBuy and DdzBuy first place an order over HTTP
 * and send the pay command only once the answer holds a platform order id, while Buy hands the
 * purchase to the card game's code. Prices are checked before anything is sent, and a bad one
 * throws.
 */
#include "services/native/SDKManager.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "framework/utils/Util.h"
#include "framework/windows/UIManager.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Engine.h"
#include "services/account/AccountData.h"
#include "services/account/LoginManager.h"
#include "services/analytics/GaManager.h"
#include "services/config/ClientSettings.h"
#include "services/config/MjConfigs.h"
#include "services/hooks/InAsHelper.h"
#include "services/native/NativeWrapper.h"
#include "services/net/UtilsEncode.h"
#include "services/web/Http.h"
#include "platform/core/Guard.h"

namespace services {

using framework::Callback;
using framework::MJDebug;
using framework::Notification;
using Json = nlohmann::ordered_json;

namespace {

// Starts each command with "cmd" as its first key; the ordered type keeps later fields behind it
// in the order they are assigned.
Json Command(const char* cmd) { return Json{{"cmd", cmd}}; }

void Send(const Json& command) { NativeWrapper::CallNativeFunction(command); }

// Success and failure are recorded under the same "DL_LOGIN" name by the result handlers, so the
// attempts and outcomes can be compared. A new login method should call this before sending.
void LoginClick() { GaManager::SendGaLog("DL_LOGIN", GaManager::BuildActionPar(framework::ActionValues::Click)); }

std::string Trimmed(const std::string& s) {
    // Strips spaces and tabs only. For " 12" followed by a tab, b is 1 and e is 2, so two
    // characters remain: "12". A blank text has no b and gives "".
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

int CheckedCount(const std::string& proCount) {
    const std::string t = Trimmed(proCount);
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it cannot use, so the end has to be reached as well:
    // "3" passes, "3x" stops at the x and throws. So do an empty text, "+3" and a number too large
    // for an int.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw std::invalid_argument("purchase: the count is not an integer");
    return v;
}

std::string PayloadText(const engine::Args& args) {
    // A missing or non-text payload becomes "", which is no JSON object, so SwitchCmd then raises
    // nothing.
    return !args.empty() && args[0].isString() ? args[0].AsString() : std::string();
}

}  // namespace

// The listeners hold a pointer to this object; left on the bus they would be called on a destroyed
// one.
SDKManager::~SDKManager() { Notification::RemoveAll(this); }

// Throws std::invalid_argument unless the whole trimmed text is a finite number. from_chars
// ignores the locale, so the decimal separator is a point on every device.
double SDKManager::CheckedPrice(const std::string& proPrice) {
    std::string t = Trimmed(proPrice);
    // from_chars does not accept a leading plus, so one is removed: "+6.99" is read as 6.99.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The finite test is needed because from_chars also reads "inf" and "nan" as numbers.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
        throw std::invalid_argument("purchase: the price is not a number");
    return v;
}

void SDKManager::Init() {
    // A second registration would make each native result run its handler twice.
    if (inited_) return;
    inited_ = true;
    // The last argument marks this object as the owner, which is what the destructor's RemoveAll
    // goes by. Names listened for here must also be on the NativeMessages list, or NativeToClient
    // drops the message before it reaches the bus.
    Notification::Listen("login_success_ret", Callback::Bind(this, &SDKManager::OnLoginSuccess), this);
    Notification::Listen("login_failed_ret", Callback::Bind(this, &SDKManager::OnLoginFailed), this);
    Notification::Listen("login_cancel_ret", Callback::Bind(this, &SDKManager::OnLoginCancel), this);
    Notification::Listen("login_out_ret", Callback::Bind(this, &SDKManager::OnLogout), this);
    Notification::Listen("native_pay_success", Callback::Bind(this, &SDKManager::OnPaySuccess), this);
    Notification::Listen("native_pay_failed", Callback::Bind(this, &SDKManager::OnPayFailed), this);
    Notification::Listen("buy_cancel_ret", Callback::Bind(this, &SDKManager::OnPayCancel), this);
}

void SDKManager::LoginByType(const std::string& loginType) {
    LoginClick();
    Json c = Command("loginByType");
    c["loginType"] = loginType;
    Send(c);
}

void SDKManager::LoginByToken() {
    LoginClick();
    Json c = Command("loginByToken");
    // Read from the account at the moment of the call; the caller passes no token, so one has to
    // be stored beforehand.
    c["token"] = AccountData::Token();
    Send(c);
}

void SDKManager::LoginByLiveAccountId(const std::string& accountId, const std::string& pwd) {
    LoginClick();
    Json c = Command("loginByLiveAccount");
    c["account"] = accountId;
    c["pwd"] = pwd;
    Send(c);
}

void SDKManager::GetSmsCode(const std::string& phone, const std::string& userId) {
    Json c = Command("getSms");
    c["mobile"] = phone;
    c["userId"] = userId;
    Send(c);
}

void SDKManager::LoginByPhone(const std::string& phone, const std::string& code) {
    LoginClick();
    Json c = Command("mobileLogin");
    c["mobile"] = phone;
    c["smsCode"] = code;
    Send(c);
}

// Carries the same fields as GetSmsCode; only the command name tells the native layer which kind
// of code is wanted.
void SDKManager::GetSmsCodeB(const std::string& phone, const std::string& userId) {
    Json c = Command("getSmsB");
    c["mobile"] = phone;
    c["userId"] = userId;
    Send(c);
}

void SDKManager::CheckUserIsBindMobile(const std::string& phone, const std::string& code, const std::string& userId) {
    Json c = Command("checkUserIsBindMobile");
    c["mobile"] = phone;
    c["smsCode"] = code;
    c["userId"] = userId;
    Send(c);
}

// Here userId comes first, while CheckUserIsBindMobile takes it last. All three are strings, so
// the compiler does not catch a swapped call.
void SDKManager::bindByVerifyCode(const std::string& userId, const std::string& phone, const std::string& code) {
    Json c = Command("bindByVerifyCode");
    c["mobile"] = phone;
    c["smsCode"] = code;
    c["userId"] = userId;
    Send(c);
}

void SDKManager::Logout() { Send(Command("logoutAccount")); }

void SDKManager::SdkExit(const std::string& sdkName) {
    Json c = Command("ask_sdk_exit_ornot");
    c["sdk"] = sdkName;
    Send(c);
}

void SDKManager::UserAccepted() { Send(Command("UserAccepted")); }

void SDKManager::SetLoginUrl(const std::string& loginUrl) {
    Json c = Command("updateUrl");
    c["url"] = loginUrl;
    Send(c);
}

void SDKManager::SetUUID(int64_t userid) {
    Json c = Command("SetUUID");
    // The key is written "userid" in this command and "userId" in the others. It is part of the
    // message the native layer reads, so the spellings cannot be unified on this side alone.
    c["userid"] = userid;
    Send(c);
}

void SDKManager::RegisterApp(const std::string& id, const std::string& appSecret) {
    Json c = Command("registerApp");
    c["appID"] = id;
    c["appSecret"] = appSecret;
    Send(c);
}

void SDKManager::SetVersion(const std::string& version) {
    Json c = Command("SetVersion");
    c["version"] = version;
    Send(c);
}

// Sends the pay command, the last step of a placed order. The price is checked again before the
// command is built, so a bad text throws with nothing sent.
void SDKManager::Pay(const std::string& proPrice, int proCount, const std::string& proId, const std::string& proName,
                     int64_t userId, int gameId, const std::optional<std::string>& appInfo,
                     const std::optional<std::string>& fishOrderId) {
    // A whole price stays a whole number ("12", not 12.0); another prints back from its double
    // with the text's own digits ("6.99").
    const double price = CheckedPrice(proPrice);
    Json c = Command("pay");
    const std::string t = Trimmed(proPrice);
    // The integer parse decides the JSON kind. "12" is consumed to its end and goes out as 12;
    // "6.99" stops at the point, so the double is used, as it is for "12.0" and for whole numbers
    // beyond 64 bits.
    int64_t whole = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), whole);
    if (ec == std::errc() && end == t.data() + t.size())
        c["proPrice"] = whole;
    else
        c["proPrice"] = price;
    c["proCount"] = proCount;
    c["proId"] = proId;
    c["proName"] = proName;
    c["userId"] = userId;
    c["gameId"] = gameId;
    // An absent optional leaves its key out of the command altogether, which is not the same as
    // sending an empty text.
    if (appInfo) c["appInfo"] = *appInfo;
    if (fishOrderId) c["fishOrderId"] = *fishOrderId;
    Send(c);
}

// Re-raises a native message under another name with its fields kept:
// {"cmd":"login_success_ret","a":1} becomes {"cmd":"native_login_success","a":1}. The payload is
// again JSON text, as bus listeners expect. The event goes straight to the bus, so the new name
// need not be on the NativeMessages list.
void SDKManager::SwitchCmd(const std::string& jsonStr, const std::string& newCmd) {
    Json j = engine::ParseJson<Json>(jsonStr);
    GUARD_OR_RETURN(MJDebug::LogWarning, j.is_object(), "SwitchCmd", "the native message is not a JSON object; " + newCmd + " not raised");
    j["cmd"] = newCmd;  // keeps its place, and the other keys theirs
    Notification::Trigger(newCmd, {engine::Value(j.dump())});
}

void SDKManager::Buy(const std::string& proPrice, const std::string& proCount, const std::string& proId,
                     const std::string& proName, const std::string& appInfo) {
    // Both checks are called only for their exceptions. The original texts are what the card
    // game's code receives, and it is not reached when either one is malformed.
    CheckedPrice(proPrice);
    CheckedCount(proCount);
    // The arguments are positional, so the three empty texts must stay to keep appInfo in eighth
    // place.
    InAsHelper::DDZStaticClassCal("DDZMJPay", {proId, proPrice, proName, proCount, "", "", "", appInfo});
}

// The unnamed second parameter is the count. It is ignored because an order is placed for one
// item, but it keeps the other arguments in position.
void SDKManager::FishBuy(const std::string& proPrice, const std::string&, const std::string& proId,
                         const std::string& proName, const std::string& fishUserId, const std::string& fishClientId,
                         const std::string& prodOrderId, const std::string& appInfo) {
    CheckedPrice(proPrice);
    MJDebug::Log("捕鱼订单： " + prodOrderId);
    // The false keeps appInfo out of the later pay command; it is still part of the order request.
    PlaceOrder(Order{"10010", "捕鱼", FishGameId, false}, ClientSettings::GetString("urls.fishAccount"), proPrice,
               proId, proName, fishUserId, fishClientId, prodOrderId, appInfo);
}

void SDKManager::DdzBuy(const std::string& proPrice, const std::string&, const std::string& proId,
                        const std::string& proName, const std::string& UserId, const std::string& ClientId,
                        const std::string& prodOrderId, const std::string& appInfo) {
    CheckedPrice(proPrice);
    MJDebug::Log("地主订单： " + prodOrderId);
    MJDebug::Log("地主订单appInfo ： " + appInfo);
    // The address comes from the card game's code. An answer that is not text becomes "", and
    // PlaceOrder then refuses the purchase with an error.
    const engine::Value base = InAsHelper::DDZStaticClassCal("GetDDZServerAddr");
    // Unlike the fishing order, this one passes true, so appInfo travels in the pay command too.
    PlaceOrder(Order{"9999", "地主", DdzGameId, true}, base.isString() ? base.AsString() : std::string(), proPrice,
               proId, proName, UserId, ClientId, prodOrderId, appInfo);
}

void SDKManager::PlaceOrder(const Order& order, const std::string& base, const std::string& proPrice,
                            const std::string& proId, const std::string& proName, const std::string& userId,
                            const std::string& clientId, const std::string& prodOrderId, const std::string& appInfo) {
    // Without an address the URL would consist of a path alone, so the purchase ends here and no
    // request is made.
    GUARD_OR_RETURN(MJDebug::LogError, !base.empty(), std::string(order.logTag) + "订单",
                    "no order service address; the purchase is not placed");
    // The count is fixed at "1" and has to agree with the count OnOrderAnswer passes to Pay.
    const UtilsEncode::Params params{{"userId", userId},           {"appId", order.appId},
                                     {"clientId", clientId},       {"packageName", MjConfigs::packageName()},
                                     {"prodId", proId},            {"prodCount", "1"},
                                     {"prodOrderId", prodOrderId}, {"appInfo", appInfo}};
    // Raises before anything is sent when a value cannot be signed.
    const std::string url = base + OrderPath + UtilsEncode::GetUrlParamsWithNicai("code", params);
    // The log gets the form returned by UrlForLog, not the URL itself, which carries the user and
    // client ids.
    MJDebug::Log(std::string(order.logTag) + "订单地址： " + std::string(Http::UrlForLog(url)));
    // The order and the product texts are captured by value, because the answer arrives after this
    // method's references have ended.
    Http::Instance()->HttpGet(
        url,
        [order, proPrice, proId, proName, appInfo](bool ok, const std::string& text) {
            // The manager may have been destroyed while the request was under way. Testing first
            // avoids calling Instance for an object that is gone, and the answer is dropped.
            if (!HasInstance()) return;
            Instance()->OnOrderAnswer(order, proPrice, proId, proName, appInfo, ok, text);
        },
        OrderTimeout);
}

// Pays only for an answer shaped like {"result":{"code":0,"chargeInfo":{"platformOrderId":"A1"}}},
// which leads to a pay command with "A1" as its fishOrderId. Any other answer ends the purchase
// here.
void SDKManager::OnOrderAnswer(const Order& order, const std::string& price, const std::string& proId,
                               const std::string& proName, const std::string& appInfo, bool ok,
                               const std::string& text) {
    engine::Debug::Log("获取token" + (ok ? LoginManager::RedactForLog(text) : text));
    if (!ok) return;
    const Json answer = engine::ParseJson<Json>(text);
    // The pointers refer into answer, which must outlive them. Each key is tested with contains
    // first, because reading a missing key from a const JSON object is undefined.
    const Json* result = answer.is_object() && answer.contains("result") && answer["result"].is_object()
                             ? &answer["result"]
                             : nullptr;
    GUARD_OR_RETURN(MJDebug::LogError, result, std::string(order.logTag) + "订单", "the order answer holds no result; not paid");
    // A code other than the integer 0 ends quietly, without an error line; the text "0" does not
    // count as success either.
    if (!result->contains("code") || !(*result)["code"].is_number_integer() || (*result)["code"].get<int64_t>() != 0)
        return;
    const Json* charge = result->contains("chargeInfo") && (*result)["chargeInfo"].is_object() ? &(*result)["chargeInfo"]
                                                                                                : nullptr;
    GUARD_OR_RETURN(MJDebug::LogError, charge && charge->contains("platformOrderId") && (*charge)["platformOrderId"].is_string(),
                    std::string(order.logTag) + "订单", "the order answer holds no platformOrderId; not paid");
    const std::string platformOrderId = (*charge)["platformOrderId"].get<std::string>();
    MJDebug::Log(std::string(order.logTag) + "订单platformOrderId： " + platformOrderId);
    // The user id is the one logged in when the answer arrives, not the id sent with the order.
    // For both games the platform's order id is handed over in the fishOrderId argument.
    Pay(price, 1, proId, proName, AccountData::Instance()->UserId(), order.gameId,
        order.payWithAppInfo ? std::optional<std::string>(appInfo) : std::nullopt, platformOrderId);
}

void SDKManager::Quit() { engine::Engine::Quit(); }

void SDKManager::OnLoginSuccess(const engine::Args& args) {
    GaManager::SendGaLog("DL_LOGIN", GaManager::BuildActionPar(framework::ActionValues::Success));
    SwitchCmd(PayloadText(args), "native_login_success");
}

void SDKManager::OnLoginFailed(const engine::Args& args) {
    GaManager::SendGaLog("DL_LOGIN", GaManager::BuildActionPar(framework::ActionValues::Failure));
    // Set before the event goes out, so listeners already see it. While it stays true, OnLogout
    // ignores a logout result.
    LoginManager::isChange = true;
    SwitchCmd(PayloadText(args), "native_login_failed");
}

// A cancelled login reaches listeners as "native_login_failed", just like a failure, but no
// analytics record is sent for it.
void SDKManager::OnLoginCancel(const engine::Args& args) {
    LoginManager::isChange = true;
    SwitchCmd(PayloadText(args), "native_login_failed");
}

void SDKManager::OnLogout(const engine::Args& args) {
    // With the flag set, the logout result raises no event and LogoutLogic does not run.
    if (LoginManager::isChange) return;
    // The event is raised before LogoutLogic runs; swapping the two would have it raised after the
    // client's own logout work.
    SwitchCmd(PayloadText(args), "sdk_logout_success");
    LoginManager::LogoutLogic();
}

// Success, failure and cancel all do the same: close the waiting window. The payload is not read,
// so nothing is granted or retried here.
void SDKManager::OnPaySuccess(const engine::Args&) { framework::UIManager::CloseUI("NetLoadingPay", false); }
void SDKManager::OnPayFailed(const engine::Args&) { framework::UIManager::CloseUI("NetLoadingPay", false); }
void SDKManager::OnPayCancel(const engine::Args&) { framework::UIManager::CloseUI("NetLoadingPay", false); }

}  // namespace services
