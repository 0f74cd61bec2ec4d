#pragma once
// Steps the roads that talk to the hall server share.
namespace services {
class AccountData;
}

namespace client {

// A clean engine, the settings and configuration loaded, the logger started. False (with a line
// on stderr) when the settings cannot be loaded.
bool StartClient();
// "bind_user" with the account's author code, as the hall scripts send it once connected.
void SendBindUser(const services::AccountData& account);
// Log flushed, engine quit and reset, logger destroyed.
void StopClient();

}  // namespace client
