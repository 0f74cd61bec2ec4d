#pragma once
// The hall's small HTTP client: a GET and a form POST, each with a time-out in seconds, each
// answering once on the main thread with (success, text). Network failures, time-outs and HTTP
// error statuses answer (false, the error text); the body of an error page is never passed on.
// Each request runs as a routine of this component: destroying the component ends them, and
// their callbacks are then never called. Log lines carry URLs only up to their "?".
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"

namespace engine {
class WebRequest;
class WWWForm;
}  // namespace engine

namespace services {

class Http : public framework::MonoSingleton<Http> {
    ENGINE_COMPONENT(Http, "Http")
public:
    using Callback = std::function<void(bool success, const std::string& text)>;

    // A request that carries a secret (said here, or found by CarriesSecret) goes only over
    // https or to loopback and follows no redirect; other requests follow at most 5 (WebRequest).
    void HttpGet(const std::string& url, Callback callback, int timeOut, bool carriesSecret = false);
    void HttpPost(const std::string& url, const engine::WWWForm& formData, Callback callback, int timeOut,
                  bool carriesSecret = false);
    // Whether a request evidently carries a secret: a form field or URL query key the log mask
    // treats as secret (token, password, author code, ...), or a URL path about a login, an
    // account or a token.
    static bool CarriesSecret(std::string_view url, const engine::WWWForm* form);
    engine::Routine Send(std::unique_ptr<engine::WebRequest> request, Callback callback);

    // url up to, not including, its first "?" (what log lines may show of a URL).
    static std::string_view UrlForLog(std::string_view url);
};

}  // namespace services
