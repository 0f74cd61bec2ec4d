#pragma once
// The plug-in manager lives in a higher layer; the login hands it the login data for the
// plug-ins here. The text is kept (loginData reads it back) and passed on to the setter the
// manager installs, if any. It holds a password and tokens: never log it.
#include <functional>
#include <string>

namespace services {

class PluginsManagerHook {
public:
    using SetFn = std::function<void(const std::string& loginData)>;

    static void Install(SetFn setLoginData);
    static void SetLoginData(const std::string& text);
    static const std::string& loginData();
    static void Reset();
};

}  // namespace services
