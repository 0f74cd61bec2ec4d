#pragma once
#include "apps/client/RunOptions.h"

namespace client {

int RunDefaultRoad(const RunOptions& options);

}  // namespace client
