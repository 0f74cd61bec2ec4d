#include "fishing/foundation/sdk/SDKInterface.h"

#include <nlohmann/json.hpp>

#include "fishing/foundation/core/Certificate.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Me.h"
#include "fishing/foundation/core/RoleData.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "fishing/foundation/sdk/AccountReply.h"
#include "fishing/foundation/sdk/SdkEvents.h"
#include "framework/hooks/HookSlot.h"
#include "platform/native/NativeLayer.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/config/ClientSettings.h"
#include "services/hooks/InAsHelper.h"

namespace fishing {

namespace {

constexpr int kAccountTimeout = 20;
constexpr int kCheckTimeout = 5;
constexpr const char* kAppId = "10010";
constexpr const char* kNetworkRetry = "网络连接失败，请重试";
constexpr const char* kNetworkLater = "网络连接失败，请稍后重试";
constexpr const char* kChargeFailed = "充值失败，请稍后重试";

struct PresenterTag;
SDKInterface::Presenter& PresenterSlot() { return framework::HookSlot<PresenterTag, SDKInterface::Presenter>(); }

const char* const kCaptchaReturn = "yidun_captcha_return";
const char* const kCaptchaFailed = "yidun_captcha_failed";
const char* const kLiveReturn = "yidun_live_detect_return";
const char* const kLiveFailed = "yidun_live_detect_failed";

std::string UserIdText() { return std::to_string(RoleData::userId); }

// The first payload element's member as text ("" when absent or not an object).
std::string PayloadText(const engine::Args& payload, const char* key) {
    if (payload.empty()) return "";
    const engine::Value& v = payload[0];
    if (v.kind() != engine::Value::Kind::Json) return "";
    const nlohmann::json& j = v.AsJson();
    if (!j.is_object()) return "";
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

framework::Callback Handler(SDKInterface* self, void (SDKInterface::*m)(const engine::Args&)) {
    return framework::Callback::Bind(self, m);
}

}  // namespace

SDKInterface::SDKInterface() {
    EventCenter::Listen(kCaptchaReturn, Handler(this, &SDKInterface::OnYidunCaptchaReturn));
    EventCenter::Listen(kCaptchaFailed, Handler(this, &SDKInterface::OnYidunCaptchaFailed));
    EventCenter::Listen(kLiveReturn, Handler(this, &SDKInterface::OnYidunLiveDetectReturn));
    EventCenter::Listen(kLiveFailed, Handler(this, &SDKInterface::OnYidunLiveDetectFailed));
}

SDKInterface::~SDKInterface() {
    // The interface is replaced when the host is cleared: its handlers go with it.
    EventCenter::Ignore(kCaptchaReturn, Handler(this, &SDKInterface::OnYidunCaptchaReturn));
    EventCenter::Ignore(kCaptchaFailed, Handler(this, &SDKInterface::OnYidunCaptchaFailed));
    EventCenter::Ignore(kLiveReturn, Handler(this, &SDKInterface::OnYidunLiveDetectReturn));
    EventCenter::Ignore(kLiveFailed, Handler(this, &SDKInterface::OnYidunLiveDetectFailed));
}

void SDKInterface::InstallPresenter(Presenter presenter) { PresenterSlot() = std::move(presenter); }

void SDKInterface::ShowError(const std::string& tips) {
    if (auto& box = PresenterSlot().messageBox) box(tips);
    else GameLogger::LogWarning("MessageBox: " + tips);
}

void SDKInterface::ShowTip(const std::string& text, float seconds) {
    if (auto& tip = PresenterSlot().messageTip) tip(text, seconds);
    else GameLogger::Log("MessageTip: " + text);
}

uint32_t SDKInterface::zqrand(uint32_t seed) { return ((seed * 1103515245u + 12345u) >> 16) & 0x7FFFu; }

// ---- local answers ----

void SDKInterface::InitSdk() {
    if (std::string id = GetClientId(); !id.empty()) Global::setClientId(std::move(id));
}

std::string SDKInterface::GetClientId() { return Global::clientId(); }
std::string SDKInterface::GetServerUrl() { return Global::sdkUrl; }
std::string SDKInterface::GetCdnUrl() { return Global::cdnUrl1 + Global::cdnVer + "/" + Global::platform + "/"; }

std::string SDKInterface::GetBIParams() {
    // Signed as it stands: the blanks after ":" and "," are part of the text.
    return R"({"imei1": "", "imei2": "", "google_id": "", "oaid": "", "original_deviceid": "", "idfv": "", "idfa": ""})";
}

void SDKInterface::loginByType(const std::string& typeName) {
    engine::PlayerPrefs::DeleteKey("lastLoginToken");
    engine::PlayerPrefs::SetString("lastLoginType", typeName);
    if (typeName == "zqGuest") loginByGuest();
    else if (typeName == "shanyan") EventCenter::Trigger(SdkEvents::MSG_SHANYAN_SHOW_FAILED);
}

void SDKInterface::payDiamond(const std::string& diamondId, const std::string&, const std::string& diamondName,
                              const std::string& diamondPrice, const std::string&, const std::string& prodOrderId,
                              int32_t, int64_t) {
    doOrder(diamondId, diamondName, diamondPrice, prodOrderId);
}

void SDKInterface::buyCoinDirect(const std::string& prodId, const std::string& prodName, const std::string&,
                                 const std::string& prodPrice, const std::string&, const std::string& prodOrderId,
                                 int32_t, int64_t) {
    doOrder(prodId, prodName, prodPrice, prodOrderId);
}

namespace {
void ShareSucceeded() {
    nlohmann::json j = {{"cmd", "weixin_share_success_ret"}};
    EventCenter::Trigger(SdkEvents::MSG_WECHAT_SHARE_SUCCESS, {engine::Value::FromJson(j)});
}
}  // namespace

void SDKInterface::shareUrl(int32_t, const std::string&, const std::string&, const std::string&) { ShareSucceeded(); }
void SDKInterface::sharePic(int32_t, const std::string&, const std::string&, const std::string&) { ShareSucceeded(); }
void SDKInterface::shareVideo(int32_t, const std::string&, const std::string&, const std::string&) { ShareSucceeded(); }

void SDKInterface::openUrl(const std::string& url) {
    if (auto* host = engine::NativeLayer::host()) host->OpenURL(url);
}

void SDKInterface::ShowElva(const std::string&, int32_t vip) {
    services::InAsHelper::DDZStaticClassCal("AIhelpFuncEx", {"fish", std::to_string(Me::userId), "name", std::to_string(vip)});
}

void SDKInterface::CombineVideo(const std::vector<std::string>& videos, const std::vector<double>& speeds,
                                const std::string& audio, const std::string& outVideo) {
    nlohmann::ordered_json j;
    j["cmd"] = "combine_video";
    j["audio"] = audio;
    j["outVideo"] = outVideo;
    j["videos"] = videos;
    j["speeds"] = speeds;
    CallNativeCommand(j.dump());
}

std::string SDKInterface::GetDeleteAccountParams() {
    Params p;
    p["sdkurl"] = Global::sdkUrl.empty() ? "" : Global::sdkUrl.substr(0, Global::sdkUrl.size() - 1);
    p["appid"] = std::to_string(Global::sdkGameID);
    p["clientid"] = Global::clientId();
    p["uid"] = UserIdText();
    p["roleid"] = "0";
    p["gameid"] = std::to_string(Global::fishGameId);
    p["cloudid"] = std::to_string(Global::cloudId);
    p["gamename"] = services::ClientSettings::GetString("fishing.gameName", "捕鱼");
    p["certification"] = "1";
    p["ischannel"] = Global::realNameSdk == "corvela" ? "0" : "1";
    p["zqsdktoken"] = Global::token;
    return Utils::GetUrlParamsWithNicai("sign", p);
}

void SDKInterface::DeleteAccount() {
    const std::string page = services::ClientSettings::GetString(
        "fishing.accountCancelPage", "http://127.0.0.1:18084//template/appCancel/note.html");
    openUrl(page + "?" + GetDeleteAccountParams());
}

void SDKInterface::ShowYidunCaptcha(const std::string& capthcaId, CaptchaAction action) {
    captchaQueue_.push_back({capthcaId, std::move(action)});
}

void SDKInterface::OnYidunCaptchaReturn(const engine::Args& payload) {
    const std::string captchaId = PayloadText(payload, "yidunCaptchaId");
    const std::string validate = PayloadText(payload, "yidunValidate");
    if (!captchaQueue_.empty()) {
        auto it = captchaQueue_.begin();
        for (auto c = captchaQueue_.begin(); c != captchaQueue_.end(); ++c)
            if (!captchaId.empty() && c->captchaId == captchaId) {
                it = c;
                break;
            }
        // Taken out before it runs: one answer, one retry, even when the retry asks again.
        CaptchaAction action = std::move(it->action);
        captchaQueue_.erase(it);
        if (action) action(captchaId, validate);
    }
    EventCenter::Trigger("EVT_YIDUN_CAPTCHA_RETURN");
}

void SDKInterface::OnYidunCaptchaFailed(const engine::Args&) { EventCenter::Trigger("EVT_YIDUN_CAPTCHA_FAILED"); }

void SDKInterface::OnYidunLiveDetectReturn(const engine::Args& payload) {
    EventCenter::Trigger("EVT_YIDUN_LIVE_DETECT_RETURN", {PayloadText(payload, "token")});
}

void SDKInterface::OnYidunLiveDetectFailed(const engine::Args& payload) {
    EventCenter::Trigger("EVT_YIDUN_LIVE_DETECT_FAILED", {PayloadText(payload, "msg")});
}

// ---- requests ----

void SDKInterface::AddBlocks(Params& p, std::initializer_list<Block> blocks, const std::string& trackId,
                             const std::string& captchaId, const std::string& validate) {
    for (Block b : blocks) {
        switch (b) {
            case Block::Device:
                p["idfa"] = _deviceInfo.idfa;
                p["uuid"] = _deviceInfo.uuid;
                p["uuid_v4"] = _deviceInfo.uuid;
                p["phoneType"] = _deviceInfo.phoneType;
                p["mac"] = _deviceInfo.mac;
                break;
            case Block::Tracking:
                p["original_deviceid"] = GetOriginalDeviceId();
                p["adTraceNamespace"] = GetAdTraceNamespace();
                p["adTraceAid"] = GetAdTraceAid();
                break;
            case Block::Risk:
                p["BIParams"] = GetBIParams();
                p["sdk_yidun_device_id"] = GetFingerPointId();
                break;
            case Block::Captcha:
                if (!Global::enableYidunCaptcha) break;
                p["sdk_c_version"] = GetSdkClientVersion();
                if (!trackId.empty()) {
                    p["yidunCaptchaTrackId"] = trackId;
                    p["yidunCaptchaId"] = captchaId;
                    p["yidunValidate"] = validate;
                }
                break;
        }
    }
}

void SDKInterface::Send(const char* path, const std::string& query, std::function<void(int, const std::string&)> cb) {
    std::weak_ptr<int> alive = life_;
    Utils::HttpGet(Global::sdkUrl + path + query, kAccountTimeout,
                   [alive, cb = std::move(cb)](int code, const std::string& text) {
                       if (!alive.expired()) cb(code, text);
                   });
}

void SDKInterface::SendSigned(const char* path, const Params& p, std::function<void(int, const std::string&)> cb) {
    Send(path, Utils::GetUrlParams(p), std::move(cb));
}

namespace {
void LogReplyError(const char* path, const std::string& what) {
    std::string p(path);
    if (!p.empty() && p.back() == '?') p.pop_back();
    GameLogger::LogError("SDKInterface " + p + ": " + what);
}
}  // namespace

bool SDKInterface::ReadOrLog(const char* path, const std::string& text, AccountReply& out) {
    out = AccountReply::Read(text);
    if (out.json) return true;
    LogReplyError(path, out.error);
    return false;
}

bool SDKInterface::ReadCodedOrLog(const char* path, const std::string& text, AccountReply& out) {
    if (!ReadOrLog(path, text, out)) return false;
    if (out.code) return true;
    LogReplyError(path, "the reply has no integer result.code");
    return false;
}

void SDKInterface::Captcha(const AccountReply& reply,
                           std::function<void(const std::string&, const std::string&, const std::string&)> retry) {
    ShowYidunCaptcha(reply.ydc, [trackId = reply.trackId, retry = std::move(retry)](const std::string& captchaId,
                                                                                    const std::string& validate) {
        retry(trackId, captchaId, validate);
    });
}

void SDKInterface::ForgetLoginToken(const std::string& loginType) {
    engine::PlayerPrefs::DeleteKey("lastLoginToken");
    engine::PlayerPrefs::SetString("lastLoginType", loginType);
}

void SDKInterface::loginByGuest(const std::string& trackId, const std::string& captchaId, const std::string& validate) {
    static constexpr const char* kPath = "open/v4/user/ios/creategt?";
    ForgetLoginToken("zqGuest");
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}};
    AddBlocks(p, {Block::Device, Block::Tracking, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this](int code, const std::string& text) {
        if (code != 0) {
            ShowError(kNetworkLater);
            EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED);
            return;
        }
        AccountReply r;
        if (!ReadOrLog(kPath, text, r)) {
            // The login screen waits on one of the two events.
            EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
            return;
        }
        if (r.ok()) loginByToken(r.token);
        else if (r.captcha())
            Captcha(r, [this](const std::string& t, const std::string& c, const std::string& v) { loginByGuest(t, c, v); });
        else EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
    });
}

void SDKInterface::CheckGuestAccount(const std::string& trackId, const std::string& captchaId,
                                     const std::string& validate) {
    static constexpr const char* kPath = "open/v4/user/ios/creategt?";
    hasDeviceAccount = false;
    Params p{{"appId", "9999"}, {"clientId", services::ClientSettings::GetString("fishing.iosClientId", "ios_1.505_zq.fish")}};
    AddBlocks(p, {Block::Device, Block::Tracking, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this](int code, const std::string& text) {
        AccountReply r;
        if (code != 0 || !ReadCodedOrLog(kPath, text, r)) return;
        if (r.ok()) {
            hasDeviceAccount = true;
            EventCenter::Trigger("update_login_types");
        } else if (r.captcha()) {
            Captcha(r, [this](const std::string& t, const std::string& c, const std::string& v) {
                CheckGuestAccount(t, c, v);
            });
        }
    });
}

void SDKInterface::sdkLoginWithPassword(const std::string& mobile, const std::string& password,
                                        const std::string& userId, const std::string& trackId,
                                        const std::string& captchaId, const std::string& validate) {
    static constexpr const char* kPath = "open/v4/user/ios/checkpd?";
    ForgetLoginToken("zqAccount");
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"mobile", mobile}, {"password", password},
             {"userId", userId}};
    AddBlocks(p, {Block::Device, Block::Tracking, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this, mobile, password, userId](int code, const std::string& text) {
        AccountReply r;
        if (code != 0) return ShowError(kNetworkRetry);
        if (!ReadCodedOrLog(kPath, text, r)) return;
        if (r.ok()) loginByToken(r.token);
        else if (r.captcha())
            Captcha(r, [this, mobile, password, userId](const std::string& t, const std::string& c, const std::string& v) {
                sdkLoginWithPassword(mobile, password, userId, t, c, v);
            });
        else ShowError(r.info);
    });
}

void SDKInterface::getLoginVerifyCode(const std::string& mobile, Action action, const std::string& trackId,
                                      const std::string& captchaId, const std::string& validate) {
    SendVerifyCode("open/v4/user/sendSmsVerifyCode?", false, mobile, std::move(action), trackId, captchaId, validate);
}

void SDKInterface::getV5LoginVerifyCode(const std::string& mobile, Action action, const std::string& trackId,
                                        const std::string& captchaId, const std::string& validate) {
    SendVerifyCode("open/v5/user/ios/senscode?", true, mobile, std::move(action), trackId, captchaId, validate);
}

void SDKInterface::SendVerifyCode(const char* path, bool v5, const std::string& mobile, Action action,
                                  const std::string& trackId, const std::string& captchaId,
                                  const std::string& validate) {
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"mobile", mobile}};
    AddBlocks(p, {Block::Device, Block::Tracking, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(path, p, [this, path, v5, mobile, action](int code, const std::string& text) {
        AccountReply r;
        if (code != 0) return ShowError(kNetworkRetry);
        if (!ReadCodedOrLog(path, text, r)) return;
        if (r.ok()) {
            if (action) action();
        } else if (r.captcha()) {
            // The retry goes through the operation itself, so a variant's override applies.
            Captcha(r, [this, v5, mobile, action](const std::string& t, const std::string& c, const std::string& v) {
                if (v5) getV5LoginVerifyCode(mobile, action, t, c, v);
                else getLoginVerifyCode(mobile, action, t, c, v);
            });
        } else {
            ShowError(r.info);
        }
    });
}

void SDKInterface::sdkLoginWithCode(const std::string& mobile, const std::string& smscode, const std::string& trackId,
                                    const std::string& captchaId, const std::string& validate) {
    static constexpr const char* kPath = "open/v4/user/checkSmsVerifyCode?";
    ForgetLoginToken("zqAccount");
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"mobile", mobile}, {"vcode", smscode},
             {"oaid", GetOaid()}};
    AddBlocks(p, {Block::Device, Block::Tracking, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this, mobile, smscode](int code, const std::string& text) {
        AccountReply r;
        if (code != 0) return ShowError(kNetworkRetry);
        if (!ReadCodedOrLog(kPath, text, r)) return;
        if (r.ok()) loginByToken(r.token);
        else if (r.captcha())
            Captcha(r, [this, mobile, smscode](const std::string& t, const std::string& c, const std::string& v) {
                sdkLoginWithCode(mobile, smscode, t, c, v);
            });
        else ShowError(r.info);
    });
}

void SDKInterface::sdkResetPassword(const std::string& mobile, const std::string& password, const std::string& smscode,
                                    const std::string& trackId, const std::string& captchaId,
                                    const std::string& validate) {
    static constexpr const char* kPath = "open/v4/user/ios/changepd?";
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"mobile", mobile}, {"password", password},
             {"vcode", smscode}};
    AddBlocks(p, {Block::Device, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this, mobile, password, smscode](int code, const std::string& text) {
        AccountReply r;
        if (code != 0) return ShowError(kNetworkRetry);
        if (!ReadCodedOrLog(kPath, text, r)) return;
        if (r.ok()) {
            if (Global::currentScene() != "game") sdkLoginWithPassword(mobile, password, "");
            else EventCenter::Trigger(SdkEvents::MSG_RESET_LOGIN_PASSWORD_SUCESS, {mobile, password});
        } else if (r.captcha()) {
            Captcha(r, [this, mobile, password, smscode](const std::string& t, const std::string& c, const std::string& v) {
                sdkResetPassword(mobile, password, smscode, t, c, v);
            });
        } else {
            EventCenter::Trigger(SdkEvents::MSG_RESET_LOGIN_PASSWORD_FAILED, {r.info});
        }
    });
}

void SDKInterface::bindMobile(const std::string& mobile, const std::string& vcode, const std::string& userId,
                              Action action, const std::string& trackId, const std::string& captchaId,
                              const std::string& validate) {
    static constexpr const char* kPath = "open/v6/user/ios/dobbsnid?";
    ForgetLoginToken("zqAccount");
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"snsId", "mobile:" + mobile},
             {"passwd", Global::userPwd}, {"vcode", vcode}, {"userId", userId}};
    AddBlocks(p, {Block::Device, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this, mobile, vcode, userId, action](int code, const std::string& text) {
        AccountReply r;
        if (code != 0) return ShowError(kNetworkRetry);
        if (!ReadCodedOrLog(kPath, text, r)) return;
        if (r.ok()) {
            if (action) action();
        } else if (r.captcha()) {
            Captcha(r, [this, mobile, vcode, userId, action](const std::string& t, const std::string& c,
                                                              const std::string& v) {
                bindMobile(mobile, vcode, userId, action, t, c, v);
            });
        } else {
            ShowError(r.info);
        }
    });
}

void SDKInterface::binbSnid(const std::string& mobile, const std::string& vcode, const std::string& userId,
                            const std::string& trackId, const std::string& captchaId, const std::string& validate) {
    static constexpr const char* kPath = "open/v6/user/ios/dobbsnid?";
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"snsId", "mobile:" + mobile},
             {"passwd", Global::userPwd}, {"vcode", vcode}, {"userId", userId}};
    AddBlocks(p, {Block::Device, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this, mobile, vcode, userId](int code, const std::string& text) {
        AccountReply r;
        if (code != 0) return ShowError(kNetworkRetry);
        if (!ReadCodedOrLog(kPath, text, r)) return;
        if (r.ok()) {
            EventCenter::Trigger(SdkEvents::MSG_BIND_SNS_INFO_SUCCESS);
        } else if (r.captcha()) {
            Captcha(r, [this, mobile, vcode, userId](const std::string& t, const std::string& c, const std::string& v) {
                binbSnid(mobile, vcode, userId, t, c, v);
            });
        } else {
            ShowError(r.info);
        }
    });
}

void SDKInterface::loginByToken(const std::string& token, const std::string& trackId, const std::string& captchaId,
                                const std::string& validate) {
    static constexpr const char* kPath = "open/v4/user/ios/lbtoken?";
    ForgetLoginToken("zqAccount");
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"token", token}};
    AddBlocks(p, {Block::Device, Block::Tracking, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this, token](int code, const std::string& text) {
        if (code != 0) return EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
        AccountReply r;
        // Not JSON, no result or no code: a failed login too, with the stored login kept.
        if (!ReadOrLog(kPath, text, r) || !r.hasResult || !r.code)
            return EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
        if (r.ok()) {
            EventCenter::Trigger(SdkEvents::MSG_LOGIN_SUCCESS, {engine::Value::FromJson(r.result)});
        } else if (r.captcha()) {
            Captcha(r, [this, token](const std::string& t, const std::string& c, const std::string& v) {
                loginByToken(token, t, c, v);
            });
        } else {
            engine::PlayerPrefs::DeleteKey("lastLoginType");
            engine::PlayerPrefs::DeleteKey("lastLoginToken");
            EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
        }
    });
}

void SDKInterface::wxlogin(const std::string& snsId, const std::string& snsToken, const std::string& snsRefreshToken,
                           const std::string& trackId, const std::string& captchaId, const std::string& validate) {
    static constexpr const char* kPath = "open/v3/user/ios/psid?";
    ForgetLoginToken("weixin");
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"snsId", snsId}, {"snsToken", snsToken}};
    AddBlocks(p, {Block::Device, Block::Tracking, Block::Risk, Block::Captcha}, trackId, captchaId, validate);
    SendSigned(kPath, p, [this, snsId, snsToken, snsRefreshToken](int code, const std::string& text) {
        if (code != 0) return EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
        AccountReply r;
        // Not JSON, no result or no code: a failed login too, with the stored login kept.
        if (!ReadOrLog(kPath, text, r) || !r.hasResult || !r.code)
            return EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
        if (r.ok()) {
            loginByToken(r.token);
        } else if (r.captcha()) {
            Captcha(r, [this, snsId, snsToken, snsRefreshToken](const std::string& t, const std::string& c,
                                                                  const std::string& v) {
                wxlogin(snsId, snsToken, snsRefreshToken, t, c, v);
            });
        } else {
            EventCenter::Trigger(SdkEvents::MSG_LOGIN_FAILED, {text});
        }
    });
}

void SDKInterface::doOrder(const std::string& prodId, const std::string&, const std::string&,
                           const std::string& prodOrderId) {
    static constexpr const char* kPath = "open/v4/sk/ios/order?";
    Params p{{"userId", UserIdText()},
             {"appId", kAppId},
             {"clientId", Global::clientId()},
             {"packageName", services::ClientSettings::GetString("fishing.iosBundleId", "com.corvela.sorvik.ios")},
             {"prodId", prodId},
             {"prodCount", "1"},
             {"prodOrderId", prodOrderId}};
    AddBlocks(p, {Block::Tracking, Block::Risk}, "", "", "");
    SendSigned(kPath, p, [this](int code, const std::string& text) { handleOrder(code, text); });
    ShowTip("请稍候，充值请求处理中！", 2.0f);
}

void SDKInterface::handleOrder(int code, const std::string& text) {
    static constexpr const char* kPath = "open/v4/sk/ios/order?";
    if (code != 0) return ShowError(kChargeFailed);
    AccountReply r;
    if (!ReadCodedOrLog(kPath, text, r)) return;
    if (!r.ok()) return ShowError(r.info);
    if (auto orderCode = r.OrderIosCode()) ShowTip("购买" + *orderCode, 2.0f);
    else GameLogger::LogError("SDKInterface open/v4/sk/ios/order: the reply has no order code");
}

void SDKInterface::doCharge(const std::string& prodId, const std::string&, const std::string&,
                            const std::string& prodOrderId, int32_t vipLevel) {
    static constexpr const char* kPath = "open/v4/pay/charge?";
    Params p{{"userId", UserIdText()},      {"appId", kAppId},   {"clientId", Global::clientId()},
             {"packageName", Global::packageName}, {"prodId", prodId}, {"prodCount", "1"},
             {"prodOrderId", prodOrderId}, {"fish_vip_level", std::to_string(vipLevel)}};
    AddBlocks(p, {Block::Tracking, Block::Risk}, "", "", "");
    SendSigned(kPath, p, [this](int code, const std::string& text) { handleCharge(code, text); });
}

void SDKInterface::handleCharge(int code, const std::string& text) {
    static constexpr const char* kPath = "open/v4/pay/charge?";
    if (code != 0) return EventCenter::Trigger(SdkEvents::MSG_CHARGE_FAILED, {kChargeFailed});
    AccountReply r;
    if (!ReadCodedOrLog(kPath, text, r)) return;
    if (r.ok()) EventCenter::Trigger(SdkEvents::MSG_CHARGE_SUCCESS, {engine::Value::FromJson(r.whole)});
    else EventCenter::Trigger(SdkEvents::MSG_CHARGE_FAILED, {r.info});
}

void SDKInterface::CheckUserIdentify(const std::string& token, bool isRefreshData, int32_t onlineTime) {
    static constexpr const char* kPath = "sorvik/user/getCertificationInfo?";
    Params p{{"clientId", Global::clientId()}, {"userId", UserIdText()}, {"token", token},
             {"isRefreshData", isRefreshData ? "1" : "0"}};
    if (onlineTime > 0) p["online_time"] = std::to_string(onlineTime);
    SendSigned(kPath, p, [this](int code, const std::string& text) {
        if (code != 0) return ShowError(kNetworkLater);
        AccountReply r;
        if (!ReadOrLog(kPath, text, r)) return;
        Certificate::certificationNew = r.certificationNew && *r.certificationNew != 0;
        if (r.ok())
            EventCenter::Trigger(SdkEvents::CHECK_USERIDENTIFY_SUCCESS, {engine::Value::FromJson(r.Nested()), r.bxb});
    });
}

void SDKInterface::DoUserIdentify(const std::string& name, const std::string& idcard) {
    static constexpr const char* kPath = "sorvik/user/doCertification?";
    Params p{{"name", name},           {"idcard", idcard},         {"clientId", Global::clientId()},
             {"userId", UserIdText()}, {"token", Global::token}, {"jwttoken", Global::jwttoken}};
    Send(kPath, Utils::GetUrlParamsWithoutNicai(p), [this](int code, const std::string& text) {
        if (code != 0) return ShowError(kNetworkRetry);
        AccountReply r;
        if (!ReadCodedOrLog(kPath, text, r)) return;
        if (r.ok()) {
            CheckUserIdentify(Global::token, Global::currentScene() == "game", 0);
            EventCenter::Trigger(SdkEvents::DO_USERIDENTIFY_SUCCESS);
        } else {
            EventCenter::Trigger(SdkEvents::MSG_USERIDENTIFY_FAILED, {0});
        }
    });
}

void SDKInterface::ListRole(int64_t userId, const std::string& token, int64_t createTime) {
    static constexpr const char* kPath = "open/v4/user/role/related_list/query?";
    Params p{{"appId", kAppId}, {"clientId", Global::clientId()}, {"userId", std::to_string(userId)}, {"token", token}};
    AddBlocks(p, {Block::Tracking, Block::Risk}, "", "", "");
    SendSigned(kPath, p, [createTime](int code, const std::string& text) {
        if (code != 0) return;
        // The role record reads the reply whatever its code; the event is raised here once.
        RoleData::inst().Parse(text, createTime);
        EventCenter::Trigger("ROLE_LIST_UPDATE");
    });
}

void SDKInterface::CreateRole(int64_t userId, const std::string& token, int64_t createTime) {
    static constexpr const char* kPath = "open/v4/user/role/create?";
    Params p{{"appId", kAppId},
             {"clientId", Global::clientId()},
             {"userId", std::to_string(userId)},
             {"token", token},
             {"uuid", _deviceInfo.uuid}};
    AddBlocks(p, {Block::Tracking, Block::Risk}, "", "", "");
    SendSigned(kPath, p, [this, userId, token, createTime](int code, const std::string& text) {
        if (code != 0) return ShowError("创建账号失败(code=" + std::to_string(code));
        AccountReply r;
        if (!ReadOrLog(kPath, text, r)) return;
        if (!r.ok()) return ShowError("创建账号失败");
        ListRole(userId, token, createTime);
    });
}

void SDKInterface::checkNetwork(std::function<void(int32_t)> action) {
    Params p{{"clientId", Global::clientId()},
             {"userId", UserIdText()},
             {"time", std::to_string(Utils::GetTimeStamp())},
             {"token", Global::token}};
    std::weak_ptr<int> alive = life_;
    Utils::HttpGet2(Utils::AdjustUrl(Global::srvUrl) + "sorvik/sales/getUserInfo?" + Utils::GetUrlParamsWithCode(p),
                    kCheckTimeout, [alive, action = std::move(action)](int code, const std::string&) {
                        if (!alive.expired() && action) action(code);
                    });
}

}  // namespace fishing
