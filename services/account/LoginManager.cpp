#include "services/account/LoginManager.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "framework/events/Notification.h"
#include "framework/hooks/UIManagerHook.h"
#include "framework/logging/LogMask.h"
#include "framework/logging/MJDebug.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/web/UrlRules.h"
#include "platform/web/WWWForm.h"
#include "services/account/AccountData.h"
#include "services/analytics/GaManager.h"
#include "services/config/Configs.h"
#include "services/hooks/InAsHelper.h"
#include "services/hooks/LoadingManagerHook.h"
#include "services/hooks/PluginsManagerHook.h"
#include "services/native/SDKManager.h"
#include "services/net/HeartBeat.h"
#include "services/net/SocketConnect.h"
#include "services/storage/DataStorage.h"
#include "services/storage/SerializeData.h"
#include "services/web/Http.h"

namespace services {

using framework::MJDebug;
using nlohmann::json;

namespace {

const bool g_resetHooked = (engine::Engine::AddResetHook([] { LoginManager::Reset(); }), true);

constexpr const char* kRepeatFailure = "登录失败，请稍后重试";
constexpr const char* kBadReply = "登录失败，服务器返回的数据无法识别";

// The log mask's secret words, and the device's identifiers, whatever the value's type.
bool IsSecretKey(const std::string& key) {
    return framework::LogMask::IsSecretKey(key) || key == "uuid" || key == "imei";
}

void Redact(json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (IsSecretKey(it.key()))
                *it = "***";
            else
                Redact(*it);
        }
    } else if (j.is_array()) {
        for (auto& e : j) Redact(e);
    }
}

// ": MSG (code N)" of a refusal's "error" member, cut short; empty when it carries neither.
std::string RefusalText(const json& error) {
    std::string msg, code;
    if (error.is_string()) msg = error.get<std::string>();
    if (error.is_object()) {
        if (auto m = error.find("msg"); m != error.end() && m->is_string()) msg = m->get<std::string>();
        if (auto c = error.find("code"); c != error.end() && (c->is_number_integer() || c->is_string()))
            code = c->is_string() ? c->get<std::string>() : std::to_string(c->get<long long>());
    }
    auto cut = [](std::string& t, size_t n) {
        if (t.size() <= n) return;
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;  // whole UTF-8 characters
        t = t.substr(0, n) + "...";
    };
    cut(msg, 200);
    cut(code, 20);
    if (msg.empty() && code.empty()) return {};
    return ": " + (msg.empty() ? std::string("no message") : msg) + (code.empty() ? "" : " (code " + code + ")");
}

}  // namespace

std::string LoginManager::RedactForLog(const std::string& text) {
    json j = engine::ParseJson(text);
    if (j.is_discarded()) return "(not JSON, " + std::to_string(text.size()) + " bytes)";
    Redact(j);
    return j.dump();
}

bool LoginManager::IsAllowedLoginUrl(const std::string& url) { return engine::IsHttpsOrLoopback(url); }

std::string LoginManager::DeviceUuid() {
    if (SerializeData::HasKey(DataStorage::PPS_UUID)) return DataStorage::GetString(DataStorage::PPS_UUID, "");
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    uint64_t hi = gen(), lo = gen();
    hi = (hi & ~0xF000ull) | 0x4000ull;                  // version 4
    lo = (lo & ~(0xC000ull << 48)) | (0x8000ull << 48);  // RFC 4122 variant
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(hi),
                  static_cast<unsigned long long>(lo));
    DataStorage::SaveString(DataStorage::PPS_UUID, buf);
    return buf;
}

void LoginManager::Login(const engine::Value&) { InAsHelper::DDZStaticClassCal("DDZDDZMJLogin", {}); }

bool LoginManager::EnsureLoginUrl() {
    if (loginUrl.empty()) loginUrl = Configs::loginUrl;
    if (IsAllowedLoginUrl(loginUrl)) return true;
    MJDebug::LogError("login: the login service must be reached over https: " +
                      std::string(Http::UrlForLog(loginUrl)));
    Failed("登录地址无效");
    return false;
}

void LoginManager::LoginLogic() {
    tokenRepeats_ = 0;
    engine::WWWForm form;
    form.AddField("appId", static_cast<long long>(Configs::appId));
    form.AddField("clientId", Configs::clientId());
    form.AddField("imei", "null");
    form.AddField("uuid", DeviceUuid());
    if (loginUrl.empty()) loginUrl = Configs::loginUrl;
    MJDebug::Log("登录地址------------------" + std::string(Http::UrlForLog(loginUrl)));
    MJDebug::Log("param: appID=" + std::to_string(Configs::appId) + "&clientId=" + Configs::clientId() + "&imei=null");
    if (!EnsureLoginUrl()) return;
    Http::Instance()->HttpPost(
        loginUrl + GuestPath, form, [](bool ok, const std::string& text) { LoginResult(ok, text); }, RequestTimeout,
        true);
}

void LoginManager::LoginByToken(const std::string& token) {
    tokenRepeats_ = 0;
    SendTokenRequest(token);
}

void LoginManager::SendTokenRequest(const std::string& token) {
    engine::WWWForm form;
    form.AddField("token", token);
    form.AddField("appId", static_cast<long long>(Configs::appId));
    form.AddField("clientId", Configs::clientId());
    form.AddField("imei", "null");
    form.AddField("uuid", DataStorage::GetString(DataStorage::PPS_UUID, ""));
    if (loginUrl.empty()) loginUrl = Configs::loginUrl;
    MJDebug::Log("param: appID=" + std::to_string(Configs::appId) + "&clientId=" + Configs::clientId() + "&imei=null");
    MJDebug::Log("登录token地址------------------" + std::string(Http::UrlForLog(loginUrl)));
    if (!EnsureLoginUrl()) return;
    Http::Instance()->HttpPost(
        loginUrl + TokenPath, form, [](bool ok, const std::string& text) { LoginResult(ok, text); }, RequestTimeout,
        true);
}

void LoginManager::Failed(const std::string& text) {
    framework::Notification::Trigger(LoginFailedEvent, {engine::Value(text)});
}

void LoginManager::LoginResult(bool success, const std::string& text) {
    if (!success) {
        Failed(text);
        return;
    }
    MJDebug::Log("LoginResult------------------" + RedactForLog(text));
    json reply = engine::ParseJson(text);
    if (!reply.is_object()) {
        MJDebug::LogError("LoginResult: the reply is not a JSON object");
        Failed(kBadReply);
        return;
    }
    GUARD_OR_RETURN(MJDebug::LogWarning, !reply.contains("error"), "LoginResult",
                    "the login service refused the request" + RefusalText(reply["error"]));
    const json* result = reply.contains("result") && reply["result"].is_object() ? &reply["result"] : nullptr;
    if (result && result->contains("tcpsrv")) {
        tokenRepeats_ = 0;
        PluginsManagerHook::SetLoginData(text);
        if (!AccountData::Instance()->ParseData(text)) {
            Failed(kBadReply);
            return;
        }
        GaManager::SetUserId(std::to_string(AccountData::Instance()->UserId()), DataStorage::GetJwtToken());
        EnterGame();
    } else if (result && result->contains("token") && (*result)["token"].is_string()) {
        if (tokenRepeats_ >= MaxTokenRepeats) {
            MJDebug::LogError("LoginResult: the login service answered with a new token " +
                              std::to_string(MaxTokenRepeats + 1) + " times in a row; giving up");
            tokenRepeats_ = 0;
            Failed(kRepeatFailure);
            return;
        }
        ++tokenRepeats_;
        SendTokenRequest((*result)["token"].get<std::string>());
    } else if (result && result->contains("info")) {
        const json& info = (*result)["info"];
        Failed(info.is_string() ? info.get<std::string>() : info.dump());
    } else {
        MJDebug::LogWarning("LoginResult: the reply holds no server, token or info; dropped");
    }
}

void LoginManager::LoginSuc(const std::string& result) {
    MJDebug::Log("LoginSuc --------------------------" + RedactForLog(result));
    if (!loginAndroid(result)) {
        Failed(kBadReply);
        return;
    }
    isChange = false;
    EnterGame();
}

bool LoginManager::loginAndroid(const std::string& result) {
    json parsed = engine::ParseJson(result);
    GUARD_OR_RETURN(MJDebug::LogError, parsed.is_object(), "loginAndroid", "the result is not a JSON object", false);
    generatePluginData(parsed);
    return AccountData::Instance()->InitBaseInfo(parsed);
}

void LoginManager::loginIos(const std::string& result) {
    json outer = engine::ParseJson(result);
    json inner = outer.is_object() && outer.contains("responseData") && outer["responseData"].is_string()
                     ? engine::ParseJson(outer["responseData"].get<std::string>())
                     : json(json::value_t::discarded);
    GUARD_OR_RETURN(MJDebug::LogError, inner.is_object(), "loginIos", "the result holds no responseData object");
    generatePluginData(inner);
    AccountData::Instance()->ParseData(json{{"result", inner}}.dump());
}

std::string LoginManager::generatePluginData(const json& result) {
    auto copy = [&](const char* key) { return result.contains(key) ? result[key] : json(); };
    nlohmann::ordered_json r;
    r["userId"] = copy("userId");
    r["jwttoken"] = copy("jwttoken");
    r["userPwd"] = result.contains("userPwd") ? result["userPwd"] : json("******");
    r["mobile"] = result.contains("mobile") ? result["mobile"] : json("Iphone");
    r["authorCode"] = copy("authorCode");
    r["token"] = copy("token");
    if (result.contains("userList")) r["userList"] = result["userList"];
    nlohmann::ordered_json data;
    data["result"] = std::move(r);
    MJDebug::Log("LoginSuc --------------------------2");
    std::string text = data.dump();
    PluginsManagerHook::SetLoginData(text);
    MJDebug::Log("LoginSuc --------------------------3");
    return text;
}

void LoginManager::EnterGame() {
    framework::UIManagerHook::OpenUIAsyn("NetLoading", engine::Value("Login"), 1);
    EnterHall();
}

void LoginManager::EnterHall() {
    auto account = AccountData::Instance();
    GaManager::SendTecLog(BiLogEvent::SCOKET_START, json{{"ip", account->IP()}, {"port", account->Port()}}.dump());
    SocketConnect::Instance()->Connect(account->IP(), account->Port());
}

void LoginManager::LoginByType(const std::string& loginType) {
    framework::UIManagerHook::OpenUIAsyn("NetLoading", engine::Value("normal"), 1);
    SDKManager::Instance()->LoginByType(loginType);
}

void LoginManager::Logout() {
    LogoutLogic();
    SDKManager::Instance()->Logout();
}

void LoginManager::LogoutLogic() {
    if (auto* socket = SocketConnect::Instance()) socket->DisConnect();
    if (auto* beat = HeartBeat::Instance()) beat->StopHeartBeat();
    isChange = true;
    LoadingManagerHook::BackToLogin();
}

std::string LoginManager::getCliendID() { return Configs::clientId(); }
std::string LoginManager::getSdkLoginUrl() { return Configs::loginUrl; }

void LoginManager::setLoginUrl(const std::optional<std::string>& url) {
    if (url) loginUrl = *url;
}

void LoginManager::Reset() {
    loginUrl.clear();
    isChange = false;
    tokenRepeats_ = 0;
    RequestTimeout = 10;
}

}  // namespace services
