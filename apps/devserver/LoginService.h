#pragma once
// A stand-in login and account service on loopback, for tests (in-process) and the runner. It
// keeps the paths, form fields and reply fields the client speaks:
//   POST open/v4/user/createGuest  (appId, clientId, imei, uuid) -> {"result":{"token"}}
//   POST open/v4/user/loginByToken (token, appId, clientId, imei, uuid)
//        -> {"result":{"tcpsrv":{"ip","port"},"userId","token","authorCode","jwttoken"}}, pointing
//           at the hall server it was given; an unknown token -> {"result":{"info"}}
//   GET  open/v4/sk/ios/order/v3?<signed query> -> {"result":{"code":0,"chargeInfo":{"platformOrderId"}}}
//        (Nothing: no chargeInfo); the query's fields are recorded
//   GET  /api/iploc5/search/city -> {"loc":["中国","<city>"]}
// Forms are read as application/x-www-form-urlencoded UTF-8. Request bodies are bounded; a
// malformed request gets a 400 and never stops the service. It can be told to misbehave.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

class LoginService {
public:
    enum class Mode {
        Normal,
        Fail,       // every request answers HTTP 500
        Stall,      // every request is held until ReleaseStalled (or Stop), then answers 503
        BadJson,    // replies that are not JSON
        TokenOnly,  // every login reply holds only a new token
        Info,       // every login reply holds only an info text
        Error,      // every login reply carries an error
        Nothing,    // every login reply has an empty result; the city reply a one-element loc
        Redirect,   // every request answers redirectStatus with Location redirectTo + its path
    };

    struct Options {
        std::string hallHost = "127.0.0.1";
        int hallPort = 0;
        Mode mode = Mode::Normal;
        std::string city = "杭州";
        std::string redirectTo = "http://login.elsewhere.test/";
        int redirectStatus = 307;
        std::function<void(const std::string&)> log;  // one line per request, when set
    };

    struct Request {
        std::string method;
        std::string path;
        std::string body;                                         // as it arrived
        std::vector<std::pair<std::string, std::string>> fields;  // decoded form, in order
    };

    LoginService();
    explicit LoginService(Options options);
    ~LoginService();
    LoginService(const LoginService&) = delete;
    LoginService& operator=(const LoginService&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one) and returns the port. Throws on failure.
    uint16_t Start(uint16_t port = 0);
    // Releases stalled requests, stops and joins.
    void Stop();
    uint16_t port() const;
    // The login URL the client takes: "http://127.0.0.1:<port>/".
    std::string url() const;

    void SetMode(Mode mode);
    // Where Redirect sends requests (a base URL ending in '/') and with which 3xx status.
    void SetRedirect(std::string to, int status = 307);
    void SetHall(std::string host, int port);
    // Answers every request held by Stall now (with 503).
    void ReleaseStalled();
    // Requests held by Stall right now.
    int Stalled() const;

    std::vector<Request> Requests() const;
    size_t CountOf(std::string_view path) const;

    static const char* ModeName(Mode mode);
    static bool ParseMode(std::string_view name, Mode& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
