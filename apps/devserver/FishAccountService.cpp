#include "apps/devserver/FishAccountService.h"

#include <httplib.h>
#include <nettle/base64.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "apps/devserver/LoopbackHttp.h"
#include "apps/devserver/ModeNames.h"
#include "apps/devserver/RequestLog.h"

namespace devserver {

using nlohmann::json;

namespace {

constexpr size_t kMaxTarget = 8 * 1024;

using Names = ModeNames<FishAccountService::Mode>;
constexpr Names::Entry kModes[] = {
    {FishAccountService::Mode::Normal, "normal"},          {FishAccountService::Mode::Fail, "fail"},
    {FishAccountService::Mode::BadJson, "bad-json"},       {FishAccountService::Mode::Captcha, "captcha"},
    {FishAccountService::Mode::CaptchaAgain, "captcha-again"}, {FishAccountService::Mode::CaptchaNoYdc, "captcha-no-ydc"},
    {FishAccountService::Mode::Refuse, "refuse"},          {FishAccountService::Mode::NoResult, "no-result"},
};

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%') {
            if (i + 2 >= s.size()) return false;
            const auto h = static_cast<unsigned char>(s[i + 1]), l = static_cast<unsigned char>(s[i + 2]);
            if (!std::isxdigit(h) || !std::isxdigit(l)) return false;
            out.push_back(static_cast<char>(std::stoi(std::string{static_cast<char>(h), static_cast<char>(l)}, nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return true;
}

// The query's pairs, decoded; false for a malformed query.
bool DecodeQuery(std::string_view q, std::map<std::string, std::string>& out) {
    size_t start = 0;
    while (start < q.size()) {
        size_t amp = q.find('&', start);
        std::string_view part = q.substr(start, (amp == std::string_view::npos ? q.size() : amp) - start);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            if (eq == std::string_view::npos) return false;
            std::string key, value;
            if (!Unescape(part.substr(0, eq), key) || !Unescape(part.substr(eq + 1), value)) return false;
            out[key] = value;
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return true;
}

std::string Hex(const uint8_t* d, size_t n, bool upper) {
    static const char* kUpper = "0123456789ABCDEF";
    static const char* kLower = "0123456789abcdef";
    const char* digits = upper ? kUpper : kLower;
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[d[i] >> 4]);
        out.push_back(digits[d[i] & 15]);
    }
    return out;
}

std::string Md5(std::string_view text, bool upper) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return Hex(digest, sizeof digest, upper);
}

std::string Plain(const std::map<std::string, std::string>& params) {
    std::string plain;
    for (const auto& [k, v] : params) {
        if (k == "code") continue;
        if (!plain.empty()) plain.push_back('&');
        plain.append(k).push_back('=');
        plain.append(v);
    }
    return plain;
}

const std::set<std::string> kSigned = {
    "open/v4/user/ios/creategt", "open/v4/user/ios/checkpd", "open/v4/user/sendSmsVerifyCode",
    "open/v5/user/ios/senscode", "open/v4/user/checkSmsVerifyCode", "open/v4/user/ios/changepd",
    "open/v6/user/ios/dobbsnid", "open/v4/user/ios/lbtoken", "open/v3/user/ios/psid",
    "open/v4/user/role/related_list/query", "open/v4/user/role/create", "open/v4/sk/ios/order",
    "open/v4/pay/charge", "sorvik/user/getCertificationInfo", "sorvik/getconn",
};
const std::set<std::string> kCaptchaGated = {
    "open/v4/user/ios/creategt", "open/v4/user/ios/checkpd", "open/v4/user/sendSmsVerifyCode",
    "open/v5/user/ios/senscode", "open/v4/user/checkSmsVerifyCode", "open/v4/user/ios/changepd",
    "open/v6/user/ios/dobbsnid", "open/v4/user/ios/lbtoken", "open/v3/user/ios/psid",
};

json Result(json r) { return json{{"result", std::move(r)}}; }

}  // namespace

struct FishAccountService::Impl {
    Options options;
    LoopbackHttp http;
    mutable std::mutex mu;
    RequestLog<Request> requests{[](const Request& r) {
        size_t n = r.path.size() + r.rawQuery.size();
        for (const auto& [k, v] : r.params) n += k.size() + v.size();
        return n;
    }};
    std::set<std::string> tokens;
    std::map<std::string, std::string> passwords;  // mobile -> password
    int nextToken = 1;

    std::string IssueToken() {
        std::string t = "fish-token-" + std::to_string(nextToken++);
        tokens.insert(t);
        return t;
    }

    json Answer(const std::string& path, const std::map<std::string, std::string>& p, bool& html) {
        auto get = [&](const char* k) {
            auto it = p.find(k);
            return it == p.end() ? std::string() : it->second;
        };
        html = false;
        if (options.mode == Mode::BadJson) {
            html = true;
            return nullptr;
        }
        if (options.mode == Mode::NoResult) return path == "open/v4/user/role/create" ? Result(json::object()) : json::object();
        if (options.mode == Mode::Refuse) {
            json r = {{"code", 20009}, {"info", "服务繁忙"}};
            if (path == "sorvik/user/getCertificationInfo") r["certificationNew"] = 1;
            return Result(r);
        }
        const bool answered = !get("yidunCaptchaTrackId").empty();
        if (kCaptchaGated.count(path) && (options.mode == Mode::CaptchaAgain ||
                                          ((options.mode == Mode::Captcha || options.mode == Mode::CaptchaNoYdc) && !answered))) {
            json r = {{"code", 11394}, {"info", "需要验证"}, {"yidunCaptchaTrackId", "track-1"}};
            if (options.mode != Mode::CaptchaNoYdc) r["ydc"] = "cap-1";
            return Result(r);
        }
        if (path == "open/v4/user/ios/creategt" || path == "open/v3/user/ios/psid")
            return Result({{"code", 0}, {"token", IssueToken()}});
        if (path == "open/v4/user/ios/checkpd") {
            auto it = passwords.find(get("mobile"));
            if (get("mobile").empty() || get("password").empty() || (it != passwords.end() && it->second != get("password")))
                return Result({{"code", 20001}, {"info", "账号或密码错误"}});
            return Result({{"code", 0}, {"token", IssueToken()}});
        }
        if (path == "open/v4/user/checkSmsVerifyCode") {
            if (get("vcode") != "123456") return Result({{"code", 20002}, {"info", "验证码错误"}});
            return Result({{"code", 0}, {"token", IssueToken()}});
        }
        if (path == "open/v4/user/ios/changepd") {
            passwords[get("mobile")] = get("password");
            return Result({{"code", 0}});
        }
        if (path == "open/v4/user/ios/lbtoken") {
            if (!tokens.count(get("token"))) return Result({{"code", 20003}, {"info", "登录已失效"}});
            return Result({{"code", 0}, {"userId", 800001}, {"token", get("token")}, {"jwttoken", "jwt-" + get("token")}});
        }
        if (path == "open/v4/user/role/related_list/query")
            return Result({{"code", 0}, {"roles", json::array({{{"userId", 800002}, {"name", "b"}}, {{"userId", 800001}, {"name", "a"}}})}});
        if (path == "open/v4/sk/ios/order")
            return Result({{"code", 0}, {"chargeInfo", {{"chargeData", {{"orderIosCode", "IOS-" + get("prodOrderId")}}}}}});
        if (path == "open/v4/pay/charge")
            return Result({{"code", 0}, {"chargeInfo", {{"orderId", get("prodOrderId")}}}});
        if (path == "sorvik/user/getCertificationInfo")
            return Result({{"code", 0}, {"certificationNew", 1}, {"bxb", 5}, {"result", {{"verified", 1}, {"adult", 1}}}});
        if (path == "sorvik/getconn")
            return Result({{"code", 0}, {"ip", "127.0.0.1"}, {"port", options.tableServerPort}});
        return Result({{"code", 0}});
    }
};

FishAccountService::FishAccountService() : FishAccountService(Options{}) {}
FishAccountService::FishAccountService(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    auto& s = impl_->http.server;
    s.set_payload_max_length(kMaxTarget);
    s.set_keep_alive_max_count(1);
    s.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        Impl& m = *impl_;
        if (req.target.size() > kMaxTarget) {
            res.status = 414;
            return;
        }
        const size_t q = req.target.find('?');
        std::string path = req.target.substr(1, q == std::string::npos ? std::string::npos : q - 1);
        while (!path.empty() && path.front() == '/') path.erase(0, 1);
        Request r;
        r.path = path;
        r.rawQuery = q == std::string::npos ? "" : req.target.substr(q + 1);
        if (!DecodeQuery(r.rawQuery, r.params)) {
            res.status = 400;
            return;
        }
        std::lock_guard lock(m.mu);
        if (m.options.log) m.options.log("fish account: " + path);
        auto code = r.params.find("code");
        if (kSigned.count(path)) r.codeValid = code != r.params.end() && code->second == RequestCode(r.params);
        else if (path == "sorvik/sales/getUserInfo") r.codeValid = code != r.params.end() && code->second == SaltedCode(r.params);
        else r.codeValid = code == r.params.end();
        m.requests.Add(r);
        if (m.options.mode == Mode::Fail) {
            res.status = 500;
            res.set_content("server error", "text/plain");
            return;
        }
        if (!r.codeValid) {
            res.set_content(Result({{"code", 10001}, {"info", "sign error"}}).dump(), "application/json");
            return;
        }
        bool html = false;
        json answer = m.Answer(path, r.params, html);
        if (html) res.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
        else res.set_content(answer.dump(), "application/json");
    });
}

FishAccountService::~FishAccountService() { Stop(); }

uint16_t FishAccountService::Start(uint16_t port) { return impl_->http.Start(port, "fish account service"); }
void FishAccountService::Stop() { impl_->http.Stop(); }
uint16_t FishAccountService::port() const { return impl_->http.port; }
std::string FishAccountService::url() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

void FishAccountService::SetMode(Mode mode) {
    std::lock_guard lock(impl_->mu);
    impl_->options.mode = mode;
}

std::vector<FishAccountService::Request> FishAccountService::Requests() const {
    std::lock_guard lock(impl_->mu);
    return impl_->requests.All();
}

size_t FishAccountService::CountOf(std::string_view path) const {
    std::lock_guard lock(impl_->mu);
    return impl_->requests.Count([&](const Request& r) { return r.path == path; });
}

void FishAccountService::ClearRequests() {
    std::lock_guard lock(impl_->mu);
    impl_->requests.Clear();
}

std::string FishAccountService::RequestCode(const std::map<std::string, std::string>& params) const {
    const Options& o = impl_->options;
    std::string data = o.prefix + Plain(params) + o.suffix;
    data.resize((data.size() / 8 + 1) * 8, '0');
    des_ctx ctx;
    if (o.desKey.size() != 8) return "";
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(o.desKey.data()));
    std::string cipher(data.size(), '\0');
    des_encrypt(&ctx, data.size(), reinterpret_cast<uint8_t*>(cipher.data()), reinterpret_cast<const uint8_t*>(data.data()));
    std::string b64(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
    base64_encode_raw(reinterpret_cast<char*>(b64.data()), cipher.size(), reinterpret_cast<const uint8_t*>(cipher.data()));
    return Md5(b64, true);
}

std::string FishAccountService::SaltedCode(const std::map<std::string, std::string>& params) const {
    return Md5(Plain(params) + impl_->options.salt, false);
}

const char* FishAccountService::ModeName(Mode mode) { return Names::NameOf(kModes, mode); }

bool FishAccountService::ParseMode(std::string_view name, Mode& out) { return Names::Parse(kModes, name, out); }

}  // namespace devserver
