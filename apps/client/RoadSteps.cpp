#include "apps/client/RoadSteps.h"

#include <cstdio>

#include "framework/logging/MJDebug.h"
#include "platform/core/Engine.h"
#include "services/account/AccountData.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/net/JsonRequestData.h"

namespace client {

bool StartClient() {
    engine::Engine::Reset();
    if (!services::ClientSettings::EnsureLoaded()) {
        std::fprintf(stderr, "client: cannot load the client settings %s\n", services::ClientSettings::DefaultPath().c_str());
        return false;
    }
    services::Configs::LoadSettings();
    services::MjConfigs::Init();
    framework::MJDebug::IsOutputConsole = services::Configs::IsOutputConsole;
    framework::MJDebug::Init();
    return true;
}

void SendBindUser(const services::AccountData& account) {
    services::JsonRequestData::SendMsg("bind_user", {{"authorCode", account.AuthorCode()},
                                                     {"mobile_model", "headless"},
                                                     {"mobile_system", "linux"},
                                                     {"channel_id", services::MjConfigs::LoginType}});
}

void StopClient() {
    framework::MJDebug::FlushLog();
    engine::Engine::Quit();
    engine::Engine::Reset();
    framework::MJDebug::Destroy();
}

}  // namespace client
