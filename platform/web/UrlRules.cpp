/*
 * Decides which addresses a request may go to by comparing schemes and hosts as text, with no name
 * lookup. Each public function first lower-cases a copy of the URL, because the helpers compare
 * against lower-case literals. RedirectRefusal builds on the other two and answers with a message,
 * where an empty string means the hop may be followed.
 */
#include "platform/web/UrlRules.h"

namespace engine {

namespace {

// Touches ASCII letters alone, whatever the locale. Paths lose their case too, so the result is
// for comparing, not for sending.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool HasScheme(std::string_view lower, std::string_view scheme) {
    return lower.size() > scheme.size() + 3 && lower.substr(0, scheme.size()) == scheme &&
           lower.substr(scheme.size(), 3) == "://";
}

// The host of a lower-case absolute URL; false when it cannot be read (or carries user info,
// which could hide the real host from a reader of the URL).
bool HostOf(const std::string& lower, std::string& host) {
    const size_t at = lower.find("://");
    if (at == std::string::npos) return false;
    const size_t hostAt = at + 3;
    if (hostAt < lower.size() && lower[hostAt] == '[') {
        // An IPv6 host contains colons, so it is read up to the bracket: "[::1]:8080" gives "::1".
        const auto close = lower.find(']', hostAt);
        if (close == std::string::npos) return false;
        host = lower.substr(hostAt + 1, close - hostAt - 1);
        return true;
    }
    const auto end = lower.find_first_of(":/?#", hostAt);
    host = lower.substr(hostAt, end == std::string::npos ? std::string::npos : end - hostAt);
    return host.find('@') == std::string::npos;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 written as a dotted address.
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

}  // namespace

bool IsHttpsOrLoopback(std::string_view url) {
    const std::string lower = Lower(url);
    std::string host;
    if (HasScheme(lower, "https")) return HostOf(lower, host) && !host.empty();
    if (!HasScheme(lower, "http") || !HostOf(lower, host)) return false;
    return IsLoopbackHost(host);
}

std::string UrlHost(std::string_view url) {
    std::string host;
    const std::string lower = Lower(url);
    if (!HasScheme(lower, "http") && !HasScheme(lower, "https")) return "";
    return HostOf(lower, host) ? host : "";
}

std::string RedirectRefusal(std::string_view first, std::string_view from, std::string_view to) {
    const std::string target = Lower(to);
    const std::string host = UrlHost(to);
    if (!(HasScheme(target, "http") || HasScheme(target, "https")) || host.empty())
        return "Redirect to an address that is no http(s) URL refused";
    if (HasScheme(Lower(from), "https") && !HasScheme(target, "https"))
        return "Redirect from https to plain http (host " + host + ") refused";
    // Binds requests whose first URL met the rule; one that began as plain http to another host
    // may go on over plain http.
    if (IsHttpsOrLoopback(first) && !IsHttpsOrLoopback(to))
        return "Redirect to plain http outside this machine (host " + host + ") refused";
    return "";
}

}  // namespace engine
