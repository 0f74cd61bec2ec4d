// The default road: start the engine, load the client configuration, run the bus and timers
// until each of the road's goals is done, and stop cleanly.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "apps/client/RoadSteps.h"
#include "apps/client/Roads.h"
#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "framework/timers/Timer.h"
#include "framework/timers/WaitTimeManager.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/config/MjConfigs.h"

namespace client {

using framework::Callback;
using framework::Notification;

namespace {

// Real time the road may take. Goals wait on game time and on other threads, so the bound is
// on the real clock even when frames run on the virtual one.
constexpr double kRoadTimeoutSeconds = 10;

// One thing the road must see happen: done() answers whether it has.
struct Goal {
    std::string name;
    std::function<bool()> done;
};

struct RoadRun {
    int frames = 0;
    std::string notDone;  // the names of the goals not done, each after a space
    std::string stoppedBy;
};

// Runs frames, with the bus and the timers, until every goal is done; the time-out and, when
// given, --frames bound it.
RoadRun RunGoals(const RunOptions& options, const std::vector<Goal>& goals) {
    auto allDone = [&] {
        for (auto& g : goals)
            if (!g.done()) return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRoadTimeoutSeconds);
    FrameDriver driver(options);
    RoadRun run;
    while (!allDone()) {
        if (Interrupt::Requested()) {
            run.stoppedBy = Interrupt::Name();
            break;
        }
        if (options.frames > 0 && run.frames >= options.frames) {
            run.stoppedBy = "the --frames bound";
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            run.stoppedBy = "the time-out of " + std::to_string(static_cast<int>(kRoadTimeoutSeconds)) + " s";
            break;
        }
        driver.Frame();  // the bus and the timers are the engine's frame pumps
        ++run.frames;
    }
    for (auto& g : goals)
        if (!g.done()) run.notDone += " " + g.name;
    return run;
}

}  // namespace

int RunDefaultRoad(const RunOptions& options) {
    ClientSession client;
    Step(std::string("engine started on the ") + (options.fast ? "virtual" : "real") + " clock, data folder " +
         engine::Application::persistentDataPath());
    Step("configuration loaded from " + services::ClientSettings::LoadedPath() + ": client id " +
         services::Configs::clientId() + ", app " + std::to_string(services::Configs::appId) + ", game " +
         std::to_string(services::Configs::gameId) + ", protocol " + services::Configs::VERSION + ", play mode " +
         std::to_string(static_cast<int>(services::Configs::PlayMode())));
    Step("logger ready, log file " + framework::MJDebug::LogPath());

    // The bus: one synchronous event, and one posted from another thread.
    int triggered = 0, posted = 0;
    static int owner;
    struct Listeners {
        ~Listeners() { Notification::RemoveAll(&owner); }
    } listeners;
    Notification::Listen("RUNNER_TRIGGER", Callback::Anonymous([&](const engine::Args&) { ++triggered; }), &owner);
    Notification::Listen("RUNNER_POST", Callback::Anonymous([&](const engine::Args& a) {
                             ++posted;
                             Step("bus delivered RUNNER_POST from " + (a.empty() ? std::string("?") : a[0].ToString()) +
                                  " at frame " + std::to_string(engine::Time::frameCount()));
                         }),
                         &owner);
    Notification::Trigger("RUNNER_TRIGGER");
    std::thread([] { Notification::Post("RUNNER_POST", {engine::Value("a worker thread")}); }).join();
    Step("bus: triggered RUNNER_TRIGGER (" + std::to_string(triggered) + " call), posted RUNNER_POST from a thread");

    // Timers: a repeating one on game time and a one-shot wait.
    int ticks = 0;
    bool waited = false;
    framework::Timer::CallBackOfIntervalTimer(0.05f, false, 3, std::string("runner"), [&] { ++ticks; });
    framework::WaitTimeManager::WaitTime(0.05f, [&] {
        waited = true;
        Step("wait of 0.05 s done at frame " + std::to_string(engine::Time::frameCount()));
    });
    Step("timers: 3 x 0.05 s interval, one 0.05 s wait");

    const RoadRun run = RunGoals(options, {{"trigger", [&] { return triggered == 1; }},
                                           {"posted-event", [&] { return posted == 1; }},
                                           {"wait", [&] { return waited; }},
                                           {"interval-timer", [&] { return ticks == 3; }}});
    Step("ran " + std::to_string(run.frames) + " frames, " + std::to_string(engine::Time::time()).substr(0, 5) +
         " s of game time; interval timer fired " + std::to_string(ticks) + " times");

    if (!run.notDone.empty()) {
        std::fprintf(stderr, "client: road incomplete after %d frames, stopped by %s; not done:%s\n", run.frames,
                     run.stoppedBy.c_str(), run.notDone.c_str());
        return kExitFailed;
    }
    Step("road completed");
    return kExitDone;
}

}  // namespace client
