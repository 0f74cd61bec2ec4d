#include "apps/client/RoadSteps.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "apps/client/Console.h"
#include "apps/client/SetupError.h"
#include "framework/core/FrameworkPumps.h"
#include "framework/logging/MJDebug.h"
#include "framework/ui/FrameworkComponents.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "services/account/AccountData.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/net/JsonRequestData.h"

namespace fs = std::filesystem;

namespace client {

namespace {
// What the roads read with no useful fallback: the identity every request and log line carries.
constexpr const char* kRequiredSettings[] = {"build.packageName", "build.clientId"};
}  // namespace

void RequireSettings() {
    if (!services::ClientSettings::EnsureLoaded())
        throw SetupError("cannot load the client settings " + services::ClientSettings::DefaultPath());
    for (const char* key : kRequiredSettings)
        if (services::ClientSettings::GetString(key).empty())
            throw SetupError("the client settings " + services::ClientSettings::LoadedPath() + " lack the key \"" + key + "\"");
}

void RequireWritableDataFolder() {
    const std::string dir = engine::Application::persistentDataPath();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw SetupError("cannot create the data folder " + dir + ": " + ec.message());
    // Permissions alone do not tell (a read-only mount, root): try a file.
    const std::string probe = (fs::path(dir) / (".write-test-" + std::to_string(::getpid()))).string();
    FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) throw SetupError("the data folder " + dir + " is not writable: " + std::strerror(errno));
    std::fclose(f);
    fs::remove(probe, ec);
}

void StartLogger() {
    try {
        framework::MJDebug::Init();
    } catch (const std::runtime_error& e) {
        // "MJDebug: opening DIR/log.txt failed: REASON"
        std::string reason = e.what();
        if (auto at = reason.rfind("failed: "); at != std::string::npos) reason = reason.substr(at + 8);
        throw SetupError("cannot write the log file log.txt in the data folder " + engine::Application::persistentDataPath() +
                         ": " + reason);
    }
}

ClientSession::ClientSession() {
    engine::Engine::Reset();
    framework::RegisterFrameworkComponents();
    framework::RegisterFrameworkPumps();
    try {
        RequireSettings();
        RequireWritableDataFolder();
        services::Configs::LoadSettings();
        services::MjConfigs::Init();
        // The runner's console decides what of the log reaches the terminal, so it sees it all.
        framework::MJDebug::IsOutputConsole = Console::Installed() || services::Configs::IsOutputConsole;
        StartLogger();
    } catch (...) {
        Stop();
        throw;
    }
}

ClientSession::~ClientSession() { Stop(); }

void ClientSession::Stop() noexcept {
    try {
        framework::MJDebug::FlushLog();
        engine::Engine::Quit();
        engine::Engine::Reset();
        framework::MJDebug::Destroy();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: stopping the client failed: %s\n", e.what());
    }
}

void SendBindUser(const services::AccountData& account) {
    services::JsonRequestData::SendMsg("bind_user", {{"authorCode", account.AuthorCode()},
                                                     {"mobile_model", "headless"},
                                                     {"mobile_system", "linux"},
                                                     {"channel_id", services::MjConfigs::LoginType}});
}

}  // namespace client
