#pragma once
#include "apps/client/RunOptions.h"

namespace client {

int RunDefaultRoad(const RunOptions& options);
// Connects to the hall server, binds, keeps the heartbeat; non-zero when "user_info" never came.
int RunHallRoad(const RunOptions& options, const HallOptions& hall);

}  // namespace client
