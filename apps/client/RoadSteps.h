#pragma once
// Steps the roads that talk to the hall and table servers share.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "apps/client/RunOptions.h"
#include "platform/core/Value.h"

namespace devserver {
class TableServer;
}  // namespace devserver

namespace services {
class AccountData;
class HeartBeat;
}  // namespace services

namespace client {

// The client for one road: a clean engine with every component type and the framework's frame
// pumps registered, the settings and configuration loaded, the logger
// started; on every way out (exceptions included) the log flushed, the engine quit and reset
// (which closes the settings store) and the logger closed. Throws SetupError when the settings
// lack a required key, or the data folder or its log file cannot be written.
class ClientSession {
public:
    ClientSession();
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

private:
    static void Stop() noexcept;
};

// The settings loaded (the installed ones unless --settings gave a file) and every key the
// roads cannot run without present; SetupError naming the file or the key otherwise.
void RequireSettings();
// The persistent data folder exists and takes files; SetupError naming it otherwise.
void RequireWritableDataFolder();
// The logger started on the data folder's log file; SetupError naming the folder otherwise.
void StartLogger();
// "bind_user" with the account's author code, as the hall scripts send it once connected.
void SendBindUser(const services::AccountData& account);

// "host:port" or "[v6 address]:port" with a port from 1 to 65535; false for anything else.
bool ParseHostPort(const std::string& text, std::string& host, int32_t& port);

// Where a table road plays: the server given as HOST:PORT, else a stand-in started here (empty
// text). Throws SetupError for anything but HOST:PORT.
struct TableServerChoice {
    std::string host = "127.0.0.1";
    int32_t port = 0;
    std::unique_ptr<devserver::TableServer> embedded;  // the stand-in, when one was started
};
TableServerChoice ChooseTableServer(const std::string& server);

// The options on the real clock: roads that talk to a server keep its time.
RunOptions OnTheRealClock(RunOptions options);

// A road's listeners on the bus, removed when it goes (on every way out).
class RoadListeners {
public:
    RoadListeners() = default;
    ~RoadListeners();
    RoadListeners(const RoadListeners&) = delete;
    RoadListeners& operator=(const RoadListeners&) = delete;

    void On(const char* name, std::function<void(const engine::Args&)> fn);
};

// What the hall socket's events tell a road: the connection's open/close, its failed attempts
// and reconnects as steps; "user_info" binds and starts the heartbeat; heartbeat replies are
// counted. The road adds its own "EVENT_TYPE_SOCKET_SUCCESS".
struct HallSocketWatch {
    bool open = false;
    bool bound = false;
    int heartbeatReplies = 0;

    // eachMessage (when set) sees every "RawMsg" text after it was counted.
    void Listen(RoadListeners& on, services::HeartBeat* beat, std::function<void(const std::string&)> eachMessage = nullptr);
    // Runs the frames of the seconds once bound and says how many heartbeat replies came;
    // kExitFailed when a signal stopped it first.
    int KeepHeartbeat(FrameDriver& driver, double seconds) const;
};

}  // namespace client
