// The hall road: connect to the hall server (or the embedded stand-in), bind the user as the
// hall scripts do, wait for "user_info", keep the heartbeat for a while, print every event,
// disconnect. Always on the real clock: the server answers in real time.
#include <atomic>
#include <chrono>
#include <utility>
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/client/ChaosHooks.h"
#include "apps/client/Console.h"
#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "apps/client/SetupError.h"
#include "apps/client/WaitProgress.h"
#include "apps/devserver/HallServer.h"
#include "framework/logging/LogMask.h"
#include "framework/logging/MJDebug.h"
#include "framework/timers/Timer.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Engine.h"
#include "services/account/AccountData.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"
#include "services/net/HeartBeat.h"
#include "services/net/JsonRequestData.h"
#include "services/net/SocketConnect.h"

namespace client {

using services::SocketConnect;

std::string MessageCmd(std::string_view text) {
    const auto j = engine::ParseJson(text);
    if (!j.is_object()) return {};
    const auto cmd = j.find("cmd");
    return cmd != j.end() && cmd->is_string() ? cmd->get<std::string>() : std::string();
}

const std::string& RawMessageText(const engine::Args& args) {
    static const std::string kNone;
    return !args.empty() && args[0].isString() ? args[0].AsString() : kNone;
}

namespace {

// The road up to its clean-up, which its scopes run on the way out.
int Road(const RunOptions& options, const HallOptions& hall) {
    std::string host = "127.0.0.1";
    int32_t port = 0;
    if (!hall.server.empty() && !ParseHostPort(hall.server, host, port))
        throw SetupError("--server wants HOST:PORT, got \"" + hall.server + "\"");

    // Declared in the reverse of their clean-up: the connection goes first, the account last.
    struct Account {
        ~Account() { services::AccountData::DestorySingle(); }
    } accountScope;
    std::unique_ptr<devserver::HallServer> embedded;
    ChaosAttachment chaosHall;
    ClientSession client;
    if (hall.server.empty()) {
        embedded = std::make_unique<devserver::HallServer>();
        port = embedded->Start();
        chaosHall = ChaosHooks::Attach(*embedded);
        Step("embedded hall server listening on 127.0.0.1:" + std::to_string(port));
    }

    auto account = services::AccountData::Instance();
    account->_ip = host;
    account->_port = port;
    account->_userId = hall.userId;
    account->_authorCode = hall.authorCode;

    auto* socket = SocketConnect::Instance();
    auto* beat = services::HeartBeat::Instance();
    beat->Init();

    HallSocketWatch watch;
    RoadListeners on;
    struct Connection {
        SocketConnect* socket;
        services::HeartBeat* beat;
        ~Connection() {
            beat->StopHeartBeat();
            socket->DisConnect();
            Step("disconnected");
        }
    } connection{socket, beat};

    watch.Listen(on, beat, [](const std::string& text) {
        if (text.size() <= kWholeMessageLine) {
            Step("event RawMsg " + Console::Shorten(framework::LogMask::MaskSecrets(text)));
        } else {
            // Shown by its head: the road keeps no copy of a long message, nor a parsed tree.
            Step("event RawMsg of " + std::to_string(text.size()) + " bytes, its head: " +
                 Console::Shorten(framework::LogMask::MaskSecrets(std::string_view(text).substr(0, kWholeMessageLine))));
        }
    });
    on.On("EVENT_TYPE_SOCKET_SUCCESS", [&](const engine::Args&) {
        watch.open = true;
        Step("event EVENT_TYPE_SOCKET_SUCCESS: connected, seed " + std::to_string(socket->Seed()) +
             "; sending bind_user for user " + std::to_string(hall.userId));
        SendBindUser(*account);
    });

    Step("connecting to " + host + ":" + std::to_string(port));
    socket->Connect(host, port);

    FrameDriver driver(OnTheRealClock(options));
    // Long enough for a failed attempt, its reconnect and a second try.
    constexpr double kBindSeconds = 15;
    WaitProgress waiting("user_info from " + host + ":" + std::to_string(port), kBindSeconds);
    const bool bound = driver.RunUntil(FrameDriver::FramesIn(kBindSeconds), [&] {
        waiting.Tick();
        return watch.bound;
    });
    if (Interrupt::Requested()) return kExitFailed;
    if (!bound) {
        std::fprintf(stderr, "client: no user_info from %s:%d within %.0f s\n", host.c_str(), port, kBindSeconds);
        return kExitFailed;
    }
    return watch.KeepHeartbeat(driver, hall.seconds);
}

}  // namespace

int RunHallRoad(const RunOptions& options, const HallOptions& hall) {
    const int rc = Road(options, hall);
    if (rc == kExitDone) Step("road completed");
    return rc;
}

}  // namespace client
