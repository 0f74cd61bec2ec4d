#pragma once
// Steps the roads that talk to the hall server share.
#include <string>

namespace services {
class AccountData;
}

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

}  // namespace client
