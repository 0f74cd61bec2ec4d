#include "apps/devserver/LoginService.h"

#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "apps/devserver/LoopbackHttp.h"
#include "apps/devserver/ModeNames.h"
#include "apps/devserver/RequestLog.h"

namespace devserver {

using nlohmann::json;

namespace {

constexpr size_t kMaxBody = 64 * 1024;

using Names = ModeNames<LoginService::Mode>;
constexpr Names::Entry kModes[] = {
    {LoginService::Mode::Normal, "normal"},     {LoginService::Mode::Fail, "fail"},
    {LoginService::Mode::Stall, "stall"},       {LoginService::Mode::BadJson, "bad-json"},
    {LoginService::Mode::TokenOnly, "token-only"}, {LoginService::Mode::Info, "info"},
    {LoginService::Mode::Error, "error"},       {LoginService::Mode::Nothing, "nothing"},
    {LoginService::Mode::Redirect, "redirect"},
};

// The form fields in the order they arrived (the service's own decoder).
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
    auto unescape = [](std::string_view s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out.push_back(' ');
            } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
                out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(s[i]);
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        size_t amp = body.find('&', start);
        std::string_view part(body.data() + start, (amp == std::string::npos ? body.size() : amp) - start);
        if (!part.empty()) {
            size_t eq = part.find('=');
            out.emplace_back(unescape(part.substr(0, eq)), eq == std::string_view::npos ? "" : unescape(part.substr(eq + 1)));
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

const std::string* Field(const std::vector<std::pair<std::string, std::string>>& fields, std::string_view name) {
    for (const auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

}  // namespace

struct LoginService::Impl {
    Options options;
    LoopbackHttp http;
    httplib::Server& server = http.server;

    std::mutex& m = http.mutex;
    StallGate& gate = http.gate;
    RequestLog<Request> requests{[](const Request& r) {
        size_t n = r.method.size() + r.path.size() + r.body.size();
        for (const auto& [k, v] : r.fields) n += k.size() + v.size();
        return n;
    }};
    std::map<std::string, int64_t> userOfUuid;
    std::map<std::string, int64_t> userOfToken;
    int64_t nextUser = 10001;
    int64_t orders = 0;
    std::optional<AppVersion> app;
    std::mt19937_64 rng{std::random_device{}()};

    void Log(const std::string& line) {
        if (options.log) options.log(line);
    }

    std::string NewToken(const char* kind) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s-%016llx", kind, static_cast<unsigned long long>(rng()));
        return buf;
    }

    // Runs under m. False when the request was held by Stall (the answer is then set).
    bool Misbehave(Mode mode, std::unique_lock<std::mutex>& lock, const httplib::Request& req, httplib::Response& res) {
        switch (mode) {
            case Mode::Fail:
                res.status = 500;
                res.set_content("stand-in failure", "text/plain");
                return false;
            case Mode::Stall: {
                gate.Hold(lock);
                res.status = 503;
                res.set_content("stalled", "text/plain");
                return false;
            }
            case Mode::BadJson: res.set_content("{\"result\": {\"tcpsrv\": ", "application/json"); return false;
            case Mode::Redirect: {
                std::string path = req.path;
                if (!path.empty() && path.front() == '/' && options.redirectTo.ends_with("/")) path.erase(0, 1);
                res.status = options.redirectStatus;
                res.set_header("Location", options.redirectTo + path);
                return false;
            }
            default: return true;
        }
    }

    // Runs under m: records and logs the request; false when the mode answered it.
    bool Take(Request r, const std::string& line, std::unique_lock<std::mutex>& lock, const httplib::Request& req,
              httplib::Response& res) {
        requests.Add(std::move(r));
        Log(line);
        return Misbehave(options.mode, lock, req, res);
    }

    void Login(const httplib::Request& req, httplib::Response& res, bool byToken) {
        Request r{req.method, req.path, req.body, DecodeForm(req.body)};
        std::unique_lock lock(m);
        if (!Take(r, req.method + " " + req.path + " (" + std::to_string(r.fields.size()) + " fields)", lock, req, res)) return;
        for (const char* f : {"appId", "clientId", "imei", "uuid"}) {
            if (!Field(r.fields, f)) {
                res.status = 400;
                res.set_content(json{{"error", std::string("missing field ") + f}}.dump(), "application/json");
                return;
            }
        }
        json reply;
        switch (options.mode) {
            case Mode::TokenOnly: reply = {{"result", {{"token", NewToken("chain")}}}}; break;
            case Mode::Info: reply = {{"result", {{"info", "账号暂时无法登录"}}}}; break;
            case Mode::Error: reply = {{"error", {{"code", 1001}, {"msg", "refused"}}}, {"result", json::object()}}; break;
            case Mode::Nothing: reply = {{"result", json::object()}}; break;
            default: {
                if (!byToken) {
                    const std::string& uuid = *Field(r.fields, "uuid");
                    auto [it, fresh] = userOfUuid.try_emplace(uuid, nextUser);
                    if (fresh) ++nextUser;
                    std::string token = NewToken("guest");
                    userOfToken[token] = it->second;
                    reply = {{"result", {{"token", token}}}};
                    break;
                }
                const std::string* token = Field(r.fields, "token");
                auto it = token ? userOfToken.find(*token) : userOfToken.end();
                if (it == userOfToken.end()) {
                    reply = {{"result", {{"info", "登录已失效，请重新登录"}}}};
                    break;
                }
                std::string next = NewToken("login");
                userOfToken[next] = it->second;
                reply = {{"result",
                          {{"tcpsrv", {{"ip", options.hallHost}, {"port", options.hallPort}}},
                           {"userId", std::to_string(it->second)},
                           {"token", next},
                           {"authorCode", NewToken("author")},
                           {"jwttoken", NewToken("jwt")}}}};
            }
        }
        res.set_content(reply.dump(), "application/json");
    }

    // A purchase order: the signed query is recorded as the request's fields, in order.
    void Order(const httplib::Request& req, httplib::Response& res) {
        const std::string query = req.target.find('?') == std::string::npos ? "" : req.target.substr(req.target.find('?') + 1);
        Request r{req.method, req.path, query, DecodeForm(query)};
        std::unique_lock lock(m);
        if (!Take(r, req.method + " " + req.path + " (" + std::to_string(r.fields.size()) + " fields)", lock, req, res)) return;
        for (const char* f : {"userId", "appId", "clientId", "prodId", "prodOrderId", "code"}) {
            if (!Field(r.fields, f)) {
                res.status = 400;
                res.set_content(json{{"error", std::string("missing field ") + f}}.dump(), "application/json");
                return;
            }
        }
        json reply = options.mode == Mode::Nothing
                         ? json{{"result", {{"code", 0}}}}
                         : json{{"result", {{"code", 0}, {"chargeInfo", {{"platformOrderId", "PO-" + std::to_string(++orders)}}}}}};
        res.set_content(reply.dump(), "application/json");
    }

    // The app-version check; the answer is keyed by the client id asked for.
    void CliPing(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(m);
        if (!Take({req.method, req.path, "", {}}, req.method + " " + req.path + " " + req.get_param_value("action"), lock, req, res))
            return;
        if (req.get_param_value("action") != "cliPing") {
            res.status = 400;
            res.set_content(json{{"error", "unknown action"}}.dump(), "application/json");
            return;
        }
        json member = {{"num", "0"}};
        if (app) {
            member = {{"num", app->num}, {"IsQZ", app->IsQZ}, {"size", app->size}, {"sha256", app->sha256}};
            if (!app->tostore.empty()) member["tostore"] = app->tostore;
        }
        res.set_content(json{{req.get_param_value("clientId"), member}}.dump(), "application/json");
    }

    void City(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(m);
        if (!Take({req.method, req.path, "", {}}, req.method + " " + req.path, lock, req, res)) return;
        json loc = options.mode == Mode::Nothing ? json::array({"中国"}) : json::array({"中国", options.city});
        res.set_content(json{{"loc", loc}}.dump(), "application/json");
    }
};

LoginService::LoginService() : LoginService(Options{}) {}

LoginService::LoginService(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    auto& s = impl_->server;
    s.set_payload_max_length(kMaxBody);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    // Kept connections, let go after a second idle (stopping waits for those still open).
    s.set_keep_alive_max_count(100);
    s.set_keep_alive_timeout(1);
    s.Post("/open/v4/user/createGuest", [this](const httplib::Request& q, httplib::Response& r) { impl_->Login(q, r, false); });
    s.Post("/open/v4/user/loginByToken", [this](const httplib::Request& q, httplib::Response& r) { impl_->Login(q, r, true); });
    s.Get("/open/v4/sk/ios/order/v3", [this](const httplib::Request& q, httplib::Response& r) { impl_->Order(q, r); });
    s.Get("/v2/game/transToUT", [this](const httplib::Request& q, httplib::Response& r) { impl_->CliPing(q, r); });
    s.Get("/api/iploc5/search/city", [this](const httplib::Request& q, httplib::Response& r) { impl_->City(q, r); });
}

LoginService::~LoginService() { Stop(); }

void LoginService::SetAppVersion(AppVersion app) {
    std::lock_guard g(impl_->m);
    impl_->app = std::move(app);
}

uint16_t LoginService::Start(uint16_t port) { return impl_->http.Start(port, "login service"); }

void LoginService::Stop() { impl_->http.Stop(); }

uint16_t LoginService::port() const { return impl_->http.port; }
std::string LoginService::url() const { return "http://127.0.0.1:" + std::to_string(impl_->http.port) + "/"; }

void LoginService::SetMode(Mode mode) {
    std::lock_guard lock(impl_->m);
    impl_->options.mode = mode;
}

void LoginService::SetRedirect(std::string to, int status) {
    std::lock_guard lock(impl_->m);
    impl_->options.redirectTo = std::move(to);
    impl_->options.redirectStatus = status;
}

void LoginService::SetHall(std::string host, int port) {
    std::lock_guard lock(impl_->m);
    impl_->options.hallHost = std::move(host);
    impl_->options.hallPort = port;
}

void LoginService::ReleaseStalled() { impl_->http.ReleaseStalled(); }

int LoginService::Stalled() const { return impl_->http.Stalled(); }

std::vector<LoginService::Request> LoginService::Requests() const {
    std::lock_guard lock(impl_->m);
    return impl_->requests.All();
}

size_t LoginService::CountOf(std::string_view path) const {
    std::lock_guard lock(impl_->m);
    return impl_->requests.Count([&](const Request& r) { return r.path == path; });
}

const char* LoginService::ModeName(Mode mode) { return Names::NameOf(kModes, mode); }

bool LoginService::ParseMode(std::string_view name, Mode& out) { return Names::Parse(kModes, name, out); }

}  // namespace devserver
