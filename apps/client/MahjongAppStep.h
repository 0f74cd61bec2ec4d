#pragma once
#include "apps/client/RunOptions.h"

namespace client {

// The mahjong app as it starts on a phone: its first component MJRuntime.Main, the loading
// manager, the start-up update machine on the embedded content server (and the embedded login
// service's app-version check), and the Lua host started on the updated hall package once the
// machine is done. 0 once "InitAssetBundleOk" was raised with the scripts running.
int RunMahjongAppStep(const RunOptions& options);

}  // namespace client
