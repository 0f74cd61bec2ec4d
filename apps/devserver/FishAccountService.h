#pragma once
// A stand-in fishing account service (and the fishing server's two HTTP queries) on loopback,
// for tests (in-process) and the runner. Every request is a GET with its parameters in the query;
// the service recomputes the request code as the real one does and refuses a request whose code
// is missing or wrong ({"result":{"code":10001,"info":"sign error"}}):
//   signed (code = upper-case MD5 of Base64(DES-ECB(prefix + k=v&... + suffix, key)), the
//   parameters other than "code" in byte order, values decoded, padded with "0" to 8 bytes):
//     open/v4/user/ios/creategt      -> {"result":{"code":0,"token"}}   (a new guest token)
//     open/v4/user/ios/checkpd       mobile, password -> token, or 20001 "账号或密码错误"
//     open/v4/user/sendSmsVerifyCode, open/v5/user/ios/senscode  mobile -> code 0
//     open/v4/user/checkSmsVerifyCode mobile, vcode "123456" -> token, else 20002 "验证码错误"
//     open/v4/user/ios/changepd      mobile, password, vcode -> code 0 (the password is kept)
//     open/v6/user/ios/dobbsnid      snsId "mobile:...", passwd, vcode, userId -> code 0
//     open/v4/user/ios/lbtoken       token issued here -> {"result":{"code":0,"userId","token",
//                                    "jwttoken"}}, else 20003 "登录已失效"
//     open/v3/user/ios/psid          snsId, snsToken -> token
//     open/v4/user/role/related_list/query, open/v4/user/role/create  userId, token
//     open/v4/sk/ios/order           -> {"result":{"code":0,"chargeInfo":{"chargeData":{"orderIosCode"}}}}
//     open/v4/pay/charge             -> {"result":{"code":0,"chargeInfo":{...}}}
//     sorvik/user/getCertificationInfo -> {"result":{"code":0,"certificationNew":1,"bxb":5,"result":{...}}}
//     sorvik/getconn                 -> {"result":{"code":0,"ip","port"}}
//   unsigned: sorvik/user/doCertification (name, idcard, token, jwttoken) -> code 0
//   salted (lower-case MD5 of the plain string + the salt): sorvik/sales/getUserInfo -> code 0
// Requests are bounded (8 KiB of target); a malformed one gets a 400 and never stops the service.
// It can be told to misbehave.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

class FishAccountService {
public:
    enum class Mode {
        Normal,
        Fail,          // every request answers HTTP 500
        BadJson,       // every reply is an HTML page
        Captcha,       // a request without a captcha answer gets 11394 (track "track-1", ydc "cap-1")
        CaptchaAgain,  // every request gets 11394, with a captcha answer too
        CaptchaNoYdc,  // as Captcha, without "ydc"
        Refuse,        // every request is refused: 20009 "服务繁忙" (certification: certificationNew 1)
        NoResult,      // every reply is {} or, for the role creation, a result without code
    };

    struct Options {
        std::string desKey = "Kd8Qz2Lp";
        std::string prefix = "nC4xR7";
        std::string suffix = "gH3kT9vQ2mX7pL4wZ8";
        std::string salt = "Vq7Lm2Xc9Rt4Bn6Hs1Kd8Pw3Zy5Gf0Ja7Ue2Oi9Tr4Mn6Lb1Cx8Sv3Qh5Wk0Ep7A";
        Mode mode = Mode::Normal;
        int tableServerPort = 0;                      // what getconn answers
        std::function<void(const std::string&)> log;  // one line per request (path only), when set
    };

    struct Request {
        std::string path;                          // without the leading "/"
        std::map<std::string, std::string> params;  // decoded
        std::string rawQuery;
        bool codeValid = false;
    };

    FishAccountService();
    explicit FishAccountService(Options options);
    ~FishAccountService();
    FishAccountService(const FishAccountService&) = delete;
    FishAccountService& operator=(const FishAccountService&) = delete;

    uint16_t Start(uint16_t port = 0);
    void Stop();
    uint16_t port() const;
    // "http://127.0.0.1:<port>/".
    std::string url() const;

    void SetMode(Mode mode);
    std::vector<Request> Requests() const;
    size_t CountOf(std::string_view path) const;
    void ClearRequests();

    // The service's own reckoning of the two codes (tests compare the client's against it).
    std::string RequestCode(const std::map<std::string, std::string>& params) const;
    std::string SaltedCode(const std::map<std::string, std::string>& params) const;

    static const char* ModeName(Mode mode);
    static bool ParseMode(std::string_view name, Mode& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
