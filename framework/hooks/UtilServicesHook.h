#pragma once
// What the framework's utilities read from and forward to the services layer: the client
// configuration's values, and the native and service forwards (by operation name, e.g.
// "GetSchemeStr", "QuitGame"). The services layer installs both when it is linked; the values
// are read live, so a script's change to the configuration shows at once. Before that the
// configuration reads empty and the forwards do nothing.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace framework {

class UtilServicesHook {
public:
    // key: "UdVersion", "osDir", "channel", "clientId", "editionMarker"; "IsOutputConsole" and
    // "isSupportAd" answer "1" or "0".
    using ConfigFn = std::function<std::string(std::string_view key)>;
    using ForwardFn = std::function<engine::Value(std::string_view op, const engine::Args& args)>;

    static void InstallConfig(ConfigFn config);
    static void InstallForwards(ForwardFn forward);
    static std::string Config(std::string_view key);
    static engine::Value Forward(std::string_view op, const engine::Args& args = {});
};

}  // namespace framework
