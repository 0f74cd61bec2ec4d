/*
 * Sets up and tears down the client a road runs in, and supplies the steps that server roads
 * share. A ClientSession resets the engine, registers components and pumps, checks the settings
 * and the data folder, then starts the logger; Stop ends it both when the constructor fails and
 * when the session goes. Bad settings, folders and addresses surface as SetupError, which keeps
 * them apart from a road's own failure. HallSocketWatch hangs its handlers on a RoadListeners and
 * gathers what they see in its fields, which KeepHeartbeat reports after running its frames.
 */
#include "apps/client/RoadSteps.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "apps/client/Console.h"
#include "apps/client/Roads.h"
#include "framework/events/Notification.h"
#include "apps/client/SetupError.h"
#include "apps/devserver/TableServer.h"
#include "framework/core/FrameworkPumps.h"
#include "framework/logging/MJDebug.h"
#include "framework/ui/FrameworkComponents.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "services/account/AccountData.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/net/HeartBeat.h"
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
    // The process id in the probe's name keeps two clients that share a data folder from removing
    // each other's probe.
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
        // Keeps what follows the last "failed: ", which is 8 characters long: "opening log.txt
        // failed: Permission denied" becomes "Permission denied". A message without that marker is
        // passed on whole.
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
        // Settings are checked first, so a missing key is reported before
        // RequireWritableDataFolder creates anything on disk.
        RequireSettings();
        RequireWritableDataFolder();
        services::Configs::LoadSettings();
        services::MjConfigs::Init();
        // The runner's console decides what of the log reaches the terminal, so it sees it all.
        framework::MJDebug::IsOutputConsole = Console::Installed() || services::Configs::IsOutputConsole;
        StartLogger();
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the engine and logger have
        // to be stopped here before the exception goes on.
        Stop();
        throw;
    }
}

ClientSession::~ClientSession() { Stop(); }

void ClientSession::Stop() noexcept {
    // Runs from a destructor and from a catch block, and is noexcept, so a std::exception must not
    // leave it: it is printed instead, and the calls after the one that threw are skipped.
    try {
        framework::MJDebug::FlushLog();
        engine::Engine::Quit();
        engine::Engine::Reset();
        // Last, so that the logger still exists while the engine quits and resets.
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

bool ParseHostPort(const std::string& text, std::string& host, int32_t& port) {
    // The last colon splits the text, since a v6 address has colons of its own: "[::1]:80" gives
    // "[::1]" and "80", and the brackets are then stripped to "::1". A colon at either end means
    // an empty host or port and is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    try {
        size_t used = 0;
        const int p = std::stoi(text.substr(colon + 1), &used);
        // stoi stops at the first character that is not a digit, so the used length must cover the
        // whole port text: "80x" uses 2 of 3 characters and is refused. By this point host has
        // already been written, so callers should not use it after a false return.
        if (used != text.size() - colon - 1 || p <= 0 || p > 65535) return false;
        port = p;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

TableServerChoice ChooseTableServer(const std::string& server) {
    TableServerChoice choice;
    if (!server.empty()) {
        if (!ParseHostPort(server, choice.host, choice.port))
            throw SetupError("--server wants HOST:PORT, got \"" + server + "\"");
        return choice;
    }
    devserver::TableServer::Options o;
    o.fishGroupMs = 1500;
    choice.embedded = std::make_unique<devserver::TableServer>(o);
    // The port comes from Start's return value, while the host keeps its default of 127.0.0.1.
    choice.port = choice.embedded->Start();
    Step("embedded table server listening on 127.0.0.1:" + std::to_string(choice.port));
    return choice;
}

RunOptions OnTheRealClock(RunOptions options) {
    options.fast = false;
    return options;
}

// The this pointer is the owner key that On passes to Listen, which is why the class can be
// neither copied nor assigned: a copy would have another key.
RoadListeners::~RoadListeners() { framework::Notification::RemoveAll(this); }

void RoadListeners::On(const char* name, std::function<void(const engine::Args&)> fn) {
    framework::Notification::Listen(name, framework::Callback::Anonymous(std::move(fn)), this);
}

// The handlers capture this watch and the beat pointer, so both must outlive the RoadListeners;
// declare the listeners after them.
void HallSocketWatch::Listen(RoadListeners& on, services::HeartBeat* beat, std::function<void(const std::string&)> eachMessage) {
    on.On("SocketClose", [this](const engine::Args&) {
        // Reports the close once per opening. Nothing here sets open to true: the road does that
        // in its own success handler.
        if (std::exchange(open, false)) Step("event SocketClose: the connection closed");
    });
    on.On("Connecting", [](const engine::Args&) { Step("event Connecting: the connection attempt failed"); });
    on.On("MSG_NET_RECONNECTED", [](const engine::Args&) { Step("event MSG_NET_RECONNECTED: connecting again"); });
    on.On("user_info", [this, beat](const engine::Args&) {
        bound = true;
        Step("event user_info: bound; heartbeat started");
        beat->startHeartBeat();
    });
    on.On("RawMsg", [this, eachMessage = std::move(eachMessage)](const engine::Args& a) {
        const std::string& text = RawMessageText(a);
        // The size is tested first, so an oversized message is never parsed for its "cmd". The
        // road's own callback still receives it.
        if (text.size() <= kWholeMessageLine && MessageCmd(text) == "heart_beat") ++heartbeatReplies;
        if (eachMessage) eachMessage(text);
    });
}

int HallSocketWatch::KeepHeartbeat(FrameDriver& driver, double seconds) const {
    // The condition never holds, so the whole span is run: 10 seconds are 600 frames. RunUntil
    // therefore returns false either way, and the signal has to be asked about separately.
    driver.RunUntil(FrameDriver::FramesIn(seconds), [] { return false; });
    if (Interrupt::Requested()) return kExitFailed;
    Step("kept the heartbeat for " + std::to_string(seconds).substr(0, 5) + " s: " + std::to_string(heartbeatReplies) +
         " heartbeat replies");
    return kExitDone;
}

}  // namespace client
