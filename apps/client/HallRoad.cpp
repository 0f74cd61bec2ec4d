// The hall road: connect to the hall server (or the embedded stand-in), bind the user as the
// hall scripts do, wait for "user_info", keep the heartbeat for a while, print every event,
// disconnect. Always on the real clock: the server answers in real time.
#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "apps/devserver/HallServer.h"
#include "framework/events/Notification.h"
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

using framework::Callback;
using framework::Notification;
using services::SocketConnect;

namespace {

// "host:port" or "[v6 address]:port".
bool ParseServer(const std::string& text, std::string& host, int32_t& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    try {
        size_t used = 0;
        int p = std::stoi(text.substr(colon + 1), &used);
        if (used != text.size() - colon - 1 || p <= 0 || p > 65535) return false;
        port = p;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

int CountSeconds(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

}  // namespace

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

int RunHallRoad(const RunOptions& options, const HallOptions& hall) {
    if (!StartClient()) return 2;

    std::string host = "127.0.0.1";
    int32_t port = 0;
    std::unique_ptr<devserver::HallServer> embedded;
    if (hall.server.empty()) {
        embedded = std::make_unique<devserver::HallServer>();
        port = embedded->Start();
        Step("embedded hall server listening on 127.0.0.1:" + std::to_string(port));
    } else if (!ParseServer(hall.server, host, port)) {
        std::fprintf(stderr, "client: --server wants HOST:PORT, got \"%s\"\n", hall.server.c_str());
        return 2;
    }

    auto account = services::AccountData::Instance();
    account->_ip = host;
    account->_port = port;
    account->_userId = hall.userId;
    account->_authorCode = hall.authorCode;

    auto* socket = SocketConnect::Instance();
    auto* beat = services::HeartBeat::Instance();
    beat->Init();

    static int owner;
    bool gotUserInfo = false;
    int heartbeatReplies = 0;
    auto on = [](const char* name, std::function<void(const engine::Args&)> fn) {
        Notification::Listen(name, Callback::Anonymous(std::move(fn)), &owner);
    };
    on("SocketClose", [](const engine::Args&) { Step("event SocketClose"); });
    on("Connecting", [](const engine::Args&) { Step("event Connecting (the connect timed out)"); });
    on("MSG_NET_RECONNECTED", [](const engine::Args&) { Step("event MSG_NET_RECONNECTED"); });
    on("EVENT_TYPE_SOCKET_SUCCESS", [&](const engine::Args&) {
        Step("event EVENT_TYPE_SOCKET_SUCCESS: connected, seed " + std::to_string(socket->Seed()) +
             "; sending bind_user for user " + std::to_string(hall.userId));
        SendBindUser(*account);
    });
    on("user_info", [&](const engine::Args&) {
        gotUserInfo = true;
        Step("event user_info: bound; heartbeat started");
        beat->startHeartBeat();
    });
    on("RawMsg", [&](const engine::Args& a) {
        const std::string& text = RawMessageText(a);
        if (text.size() <= kWholeMessageLine) {
            if (MessageCmd(text) == "heart_beat") ++heartbeatReplies;
            Step("event RawMsg " + framework::LogMask::MaskSecrets(text));
        } else {
            // Shown by its head: the road keeps no copy of a long message, nor a parsed tree.
            Step("event RawMsg of " + std::to_string(text.size()) + " bytes: " +
                 framework::LogMask::MaskSecrets(std::string_view(text).substr(0, kWholeMessageLine)) + "...");
        }
    });
    // Raised on the receive thread; printed on the main thread to keep the lines in order.
    on("MSG_HEART_BEAT", [](const engine::Args&) {
        engine::Engine::RunOnMainThread([] { Step("event MSG_HEART_BEAT (a frame arrived)"); });
    });

    Step("connecting to " + host + ":" + std::to_string(port));
    socket->Connect(host, port);

    RunOptions realClock = options;
    realClock.fast = false;
    FrameDriver driver(realClock);
    auto frame = [&] {
        driver.Frame();
        Notification::Update();
        framework::Timer::Update();
    };
    // Long enough for a failed attempt, its reconnect and a second try.
    bool bound = driver.RunUntil(CountSeconds(15), [&] {
        if (gotUserInfo) return true;
        Notification::Update();
        framework::Timer::Update();
        return false;
    });
    if (bound) {
        for (int i = 0; i < CountSeconds(hall.seconds); ++i) frame();
        Step("kept the heartbeat for " + std::to_string(hall.seconds).substr(0, 5) + " s: " +
             std::to_string(heartbeatReplies) + " heartbeat replies");
    } else {
        std::fprintf(stderr, "client: no user_info from %s:%d\n", host.c_str(), port);
    }

    beat->StopHeartBeat();
    socket->DisConnect();
    Step("disconnected");
    Notification::RemoveAll(&owner);
    StopClient();
    if (embedded) embedded->Stop();
    services::AccountData::DestorySingle();
    if (!bound) return 1;
    Step("road completed");
    return 0;
}

}  // namespace client
