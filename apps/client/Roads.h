#pragma once
#include <string>
#include <string_view>

#include "apps/client/RunOptions.h"

namespace client {

// The login road: the login service (empty: the embedded stand-ins) and how long to keep the
// heartbeat once bound.
struct LoginOptions {
    std::string loginUrl;
    double seconds = 10;
};

int RunDefaultRoad(const RunOptions& options);
// Connects to the hall server, binds, keeps the heartbeat; non-zero when "user_info" never came.
int RunHallRoad(const RunOptions& options, const HallOptions& hall);
// The "cmd" of a server message; empty when the text is not a JSON object (nested within the
// depth limit) whose "cmd" is a string.
std::string MessageCmd(std::string_view text);
// Logs in as a guest, connects to the hall server of the reply, binds, keeps the heartbeat;
// non-zero when the login or the connection failed.
int RunLoginRoad(const RunOptions& options, const LoginOptions& login);

}  // namespace client
