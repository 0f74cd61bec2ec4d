#pragma once
// The default road's native step: the chosen native host (--host desktop or a script file)
// answers one round trip of device facts, and the app goes to the background and back.
#include "apps/client/RunOptions.h"

namespace client {

// 0 when the step completed, 2 when the host script cannot be used, 1 otherwise.
int RunNativeStep(const RunOptions& options);

}  // namespace client
