#pragma once
#include <string>
#include <string_view>

#include "apps/client/RunOptions.h"

namespace client {

int RunDefaultRoad(const RunOptions& options);
// Connects to the hall server, binds, keeps the heartbeat; non-zero when "user_info" never came.
int RunHallRoad(const RunOptions& options, const HallOptions& hall);
// The "cmd" of a server message; empty when the text is not a JSON object (nested within the
// depth limit) whose "cmd" is a string.
std::string MessageCmd(std::string_view text);

}  // namespace client
