#pragma once
// The native host of a desktop run: it answers the commands a phone's native layer answers, from
// a settings file, after the delays a phone takes (a login 1.5 s, a payment 2 s, a location fix
// 2 s). The settings file is a ScriptedHost script with one more member:
//   "account": {"server", "port", "userId", "token", "authorCode", "jwttoken"}
// the account every login kind succeeds with; without it the logins fail. Rules of the file
// come before the defaults, so a file can change any answer.
#include <string>

#include "platform/native/ScriptedHost.h"

namespace engine {

class DesktopHost : public ScriptedHost {
public:
    static constexpr double kLoginDelay = 1.5;
    static constexpr double kPayDelay = 2.0;

    // The defaults only.
    DesktopHost();
    // The settings file, then the defaults; false with the reason when the file is unusable.
    bool LoadSettings(const std::string& path, std::string& error);

    // The login commands of the native layer.
    static constexpr const char* kLoginCommands[] = {"loginByType", "loginByToken", "loginByLiveAccount",
                                                     "mobileLogin"};

private:
    void AddDefaults(const nlohmann::ordered_json* account);
};

}  // namespace engine
