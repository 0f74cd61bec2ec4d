#pragma once
// Where a request may go. A secret (token, password, author code) travels only over https, or
// over plain http to this machine (loopback, for the stand-in services); redirects keep that
// promise: a request never steps down from https to http, and a request whose first URL had to
// pass the rule (it went to loopback over http) may not leave loopback over http either.
#include <string>
#include <string_view>

namespace engine {

// https with a host, or http(s) to localhost, ::1 or a dotted 127.x.y.z address.
bool IsHttpsOrLoopback(std::string_view url);
// The host of an absolute http(s) URL in lower case ("" when there is none).
std::string UrlHost(std::string_view url);
// Why a redirect from `from` to `to` may not be followed, "" when it may. `first` is the URL the
// request was sent to.
std::string RedirectRefusal(std::string_view first, std::string_view from, std::string_view to);

}  // namespace engine
