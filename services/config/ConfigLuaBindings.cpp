/*
 * Registers the static members of two configuration classes with a Lua state: plain fields by
 * their address, computed or constant values through small getter functions.
 */
#include "services/config/ConfigLuaBindings.h"

#include "platform/lua/LuaBind.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"

namespace services {

using engine::LuaClass;

void PublishConfigLuaBindings(engine::LuaState& lua) {
    // clientId is a getter because it is worked out at each read from an override or the build's
    // setting. PlayMode is cast since a scoped enum does not turn into an int by itself: a
    // resPlayMode of 1 gives 1, 2 gives 2, and other values give 0.
    LuaClass<Configs>(lua, "Configs")
        .StaticField("UdVersion", &Configs::UdVersion)
        .StaticField("uikg", &Configs::uikg)
        .StaticField("cdnVer", &Configs::cdnVer)
        .StaticField("resPlayMode", &Configs::resPlayMode)
        .StaticField("IsOutputConsole", &Configs::IsOutputConsole)
        .StaticField("osDir", &Configs::osDir)
        .StaticField("platform", &Configs::platform)
        .StaticField("channel", &Configs::channel)
        .StaticProperty("clientId", [] { return Configs::clientId(); })
        .StaticProperty("VERSION", [] { return std::string(Configs::VERSION); })
        .StaticProperty("gameId", [] { return Configs::gameId; })
        .Static("SetStrClientId", [](const std::string& id) { Configs::SetStrClientId(id); })
        .Static("PlayMode", [] { return static_cast<int>(Configs::PlayMode()); });
    LuaClass<MjConfigs>(lua, "MjConfigs")
        .StaticField("LoginType", &MjConfigs::LoginType)
        .StaticField("isShowFirends", &MjConfigs::isShowFirends)
        .StaticField("isShowAuthentication", &MjConfigs::isShowAuthentication)
        .StaticField("isShowEscape", &MjConfigs::isShowEscape)
        .StaticField("isExitConfirm", &MjConfigs::isExitConfirm)
        .StaticField("isRec", &MjConfigs::isRec);
}

}  // namespace services
