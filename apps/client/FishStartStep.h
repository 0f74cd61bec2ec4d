#pragma once
#include "apps/client/RunOptions.h"

namespace client {

// The fishing side as it starts: the "boot" scene hands over to "launcher", whose launcher runs
// the start-up update machine against an embedded content server carrying "BasePackage" and a
// sample "FishPackage", with the boot window showing its messages. 0 once the machine asks for
// the scene "login"; the fishing side is then taken down again.
int RunFishStartStep(const RunOptions& options);

}  // namespace client
