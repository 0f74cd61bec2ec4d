// The default road: start the engine, load the client configuration, run the bus and timers for
// a few frames, and stop cleanly.
#include <atomic>
#include <thread>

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

int RunDefaultRoad(const RunOptions& options) {
    engine::Engine::Reset();
    Step(std::string("engine started on the ") + (options.fast ? "virtual" : "real") + " clock, data folder " +
         engine::Application::persistentDataPath());

    if (!services::ClientSettings::EnsureLoaded()) {
        std::fprintf(stderr, "client: cannot load the client settings %s\n", services::ClientSettings::DefaultPath().c_str());
        return 2;
    }
    services::Configs::LoadSettings();
    services::MjConfigs::Init();
    Step("configuration loaded from " + services::ClientSettings::LoadedPath() + ": client id " +
         services::Configs::clientId() + ", app " + std::to_string(services::Configs::appId) + ", game " +
         std::to_string(services::Configs::gameId) + ", protocol " + services::Configs::VERSION + ", play mode " +
         std::to_string(static_cast<int>(services::Configs::PlayMode())));

    framework::MJDebug::IsOutputConsole = services::Configs::IsOutputConsole;
    framework::MJDebug::Init();
    Step("logger ready, log file " + framework::MJDebug::LogPath());

    // The bus: one synchronous event, and one posted from another thread.
    int triggered = 0, posted = 0;
    static int owner;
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

    FrameDriver driver(options);
    int frames = options.frames < 1 ? 1 : options.frames;
    for (int i = 0; i < frames; ++i) {
        driver.Frame();
        Notification::Update();
        framework::Timer::Update();
    }
    Step("ran " + std::to_string(frames) + " frames, " + std::to_string(engine::Time::time()).substr(0, 5) +
         " s of game time; interval timer fired " + std::to_string(ticks) + " times");

    framework::MJDebug::FlushLog();
    Notification::RemoveAll(&owner);
    engine::Engine::Quit();
    engine::Engine::Reset();
    framework::MJDebug::Destroy();
    Step("stopped cleanly");

    std::string missing;
    if (triggered != 1) missing += " trigger";
    if (posted != 1) missing += " posted-event";
    if (!waited) missing += " wait";
    if (ticks != 3) missing += " interval-timer";
    if (!missing.empty()) {
        std::fprintf(stderr, "client: road incomplete, not done:%s (try more --frames)\n", missing.c_str());
        return 1;
    }
    Step("road completed");
    return 0;
}

}  // namespace client
