// The table road: connect to the fishing table server (or the embedded stand-in), enter a table,
// fire now and then at the newest fish group, print every message and every fault, keep the
// heartbeat for a while, leave. Always on the real clock: the server keeps real time.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "apps/client/ChaosHooks.h"
#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "apps/client/SetupError.h"
#include "apps/client/Interrupt.h"
#include "apps/devserver/TableServer.h"
#include "fishing/battle/actions/GActionManager.h"
#include "fishing/battle/net/NetCenter.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/events/EventCenter.h"
#include "framework/events/Callback.h"

namespace client {

using fishing::EventCenter;
using fishing::Events;
using fishing::JObject;
using fishing::NetCenter;

namespace {

constexpr double kEnterWithin = 15;      // seconds from the start to the table
constexpr double kHeartbeatSilence = 5;  // seconds without a heartbeat that count as a silent server

}  // namespace

int RunTableRoad(const RunOptions& options, const TableOptions& table) {
    // Declared in the reverse of their clean-up, which runs on every way out.
    TableServerChoice server = ChooseTableServer(table.server);
    // Declared after the server so that it is released before the embedded server it is attached
    // to.
    ChaosAttachment chaosTable;
    if (server.embedded) chaosTable = ChaosHooks::Attach(*server.embedded);
    ClientSession client;
    struct TableScope {
        ~TableScope() {
            NetCenter::Close();
            NetCenter::inst().Reset();
            fishing::Global::ResetInstalled();
            fishing::Global::Clear();
        }
    };
    // Filled after the pump steps are installed. Being declared after client, it is cleaned up
    // before the session stops the engine; being optional, it can also be ended early.
    std::optional<TableScope> tableScope;

    fishing::Global::inst();
    NetCenter::InstallPumpStep();
    fishing::GActionManager::InstallPumpStep();
    tableScope.emplace();

    bool entered = false;
    std::string fault;
    int64_t tableId = 0;
    // A fishId of -1 means that no fish group has been seen yet.
    int seat = 0, bullet = 0, beats = 0, fishId = -1;
    double lastBeat = MonotonicSeconds();
    auto on = [](const char* name, std::function<void(const engine::Args&)> fn) {
        EventCenter::Listen(name, framework::Callback::Anonymous(std::move(fn)));
    };
    on(Events::SOCKET_CONNECT_FINISH, [](const engine::Args&) { Step("event SOCKET_CONNECT_FINISH: connected, waiting for the seed"); });
    on(Events::SOCKET_CONNECT_SUCCESS, [&](const engine::Args&) {
        Step("event SOCKET_CONNECT_SUCCESS: sending enter_table for user " + std::to_string(table.userId));
        // Restarts the silence count at the connection, before any heartbeat has come.
        lastBeat = MonotonicSeconds();
        NetCenter::Send({{"cmd", "game"}, {"params", {{"action", "enter_table"}, {"userId", table.userId}}}});
    });
    on(Events::SOCKET_RECV_HEARTBEAT, [&](const engine::Args&) {
        ++beats;
        lastBeat = MonotonicSeconds();
    });
    for (const char* name : {Events::SOCKET_CONNECT_FAILED, Events::SOCKET_CONNECT_ERROR, Events::SOCKET_NOT_CONNECTED}) {
        // The name is captured by value because the loop variable is gone by the time the event
        // fires.
        on(name, [&, name](const engine::Args&) {
            Step(std::string("fault: event ") + name);
            // The first fault is kept as the cause, as one lost connection may raise several of
            // these events; the later ones are still printed.
            if (fault.empty()) fault = name;
        });
    }
    // With the replace handler, bytes that are not valid UTF-8 are substituted in the printed
    // text; the default handler would throw.
    NetCenter::SetMonitor([](const JObject& m) { Step("message " + m.dump(-1, ' ', false, JObject::error_handler_t::replace)); });
    NetCenter::Listen("game_enter_table", fishing::NetHandler::Anonymous([&](const JObject& m) {
                          const auto& r = m["result"];
                          // A result that is not an object is refused, and so is one without a
                          // "code", which reads as -1.
                          if (!r.is_object() || r.value("code", -1) != 0) {
                              fault = "enter_table refused";
                              Step("fault: enter_table refused");
                              return;
                          }
                          entered = true;
                          tableId = r.value("tableId", int64_t{0});
                          seat = r.value("seatId", 0);
                          Step("entered table " + std::to_string(tableId) + " at seat " + std::to_string(seat));
                      }));
    NetCenter::Listen("game_fish_group", fishing::NetHandler::Anonymous([&](const JObject& m) {
                          // Each new group replaces the last one as the target. A group without
                          // "startFishId" sets -1, which stops the catch messages until another
                          // arrives.
                          if (m["result"].is_object()) fishId = m["result"].value("startFishId", -1);
                      }));
    NetCenter::Listen("socket_closed", fishing::NetHandler::Anonymous([&](const JObject&) {
                          Step("fault: the server closed the connection");
                          if (fault.empty()) fault = "socket_closed";
                      }));

    Step("connecting to " + server.host + ":" + std::to_string(server.port));
    // Connecting comes after all the listeners are in place, so that no early event or message is
    // missed.
    NetCenter::Connect(server.host, server.port);

    FrameDriver driver(OnTheRealClock(options));
    // Waits at most 15 × 60 = 900 frames. A fault also ends the wait, so entered and fault are
    // checked again afterwards; a signal or a spent budget leaves ok false with fault empty.
    bool ok = driver.RunUntil(FrameDriver::FramesIn(kEnterWithin), [&] { return entered || !fault.empty(); }) && entered &&
              fault.empty();
    if (!ok && fault.empty()) {
        fault = "no table entered within " + std::to_string(static_cast<int>(kEnterWithin)) + " s";
        Step("fault: " + fault);
    }
    if (ok) {
        const double keepFrom = MonotonicSeconds();
        double nextShot = keepFrom + 1;
        // Entering may take up to 15 s, longer than the 5 s of silence allowed, so the silence is
        // counted from the start of play unless a beat is newer.
        lastBeat = std::max(lastBeat, keepFrom);
        // The fault can come from the listeners as well as from the silence check below.
        while (fault.empty() && MonotonicSeconds() - keepFrom < table.seconds && !Interrupt::Requested()) {
            driver.Frame();
            // Checked after the frame, so that a heartbeat handled during it counts.
            if (MonotonicSeconds() - lastBeat > kHeartbeatSilence) {
                fault = "no heartbeat for " + std::to_string(static_cast<int>(kHeartbeatSilence)) + " s";
                Step("fault: " + fault);
            }
            if (fault.empty() && MonotonicSeconds() >= nextShot) {
                // Advancing from the planned time keeps one shot a second, the first a second
                // after play starts; after a stall, the missed shots follow on successive frames.
                nextShot += 1;
                // Bullet numbers run from 1 to 200 and wrap: 0 gives 1, 199 gives 200, 200 gives
                // 1. The catch message below carries the same number as its shot.
                bullet = bullet % 200 + 1;
                NetCenter::FireVerify(table.userId, tableId, seat, 1, 0.5f, 0.5f, bullet);
                if (fishId >= 0) NetCenter::CatchVerify(table.userId, tableId, seat, bullet, 1, fishId, 0.f, 1.f);
            }
        }
        ok = fault.empty();
        Step("kept the heartbeat for " + std::to_string(MonotonicSeconds() - keepFrom).substr(0, 5) + " s: " + std::to_string(beats) +
             " heartbeats");
        // A signal leaves fault empty, so an interrupted road also sends leave_table before it
        // returns kExitFailed.
        if (ok) {
            NetCenter::Send({{"cmd", "game"}, {"params", {{"action", "leave_table"}}}});
            // Six more frames, about 0.1 s, run between sending leave_table and closing the
            // connection.
            for (int i = 0; i < 6; ++i) driver.Frame();
        }
    }
    // A stopped road returns without a failure line; the scope objects then do the clean-up.
    if (Interrupt::Requested()) return kExitFailed;
    if (!ok) std::fprintf(stderr, "client: the table road failed: %s\n", fault.c_str());
    // Ended here rather than at the return, so that the connection is closed before "disconnected"
    // is printed.
    tableScope.reset();
    Step("disconnected");
    if (!ok) return kExitFailed;
    Step("road completed");
    return 0;
}

}  // namespace client
