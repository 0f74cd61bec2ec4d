#pragma once
// What the fishing start-up machine reports and what its boot window asks of it.
#include <cstdint>

namespace startup {

// The instance-registry group of the fishing side: its teardown destroys this group only.
inline constexpr const char* kFishingInstances = "fishing";

enum class EResourceStates : int32_t {
    ApplicationInit = 0,
    ResourceInit = 1,
    ResourceManifest = 2,
    CheckAppVersion = 3,
    CreateDownloader = 4,
    DownloadWebFiles = 5,
    ClearUnusedFiles = 6,
    StartGame = 7,
};

enum class EResourceOperation : int32_t {
    SelectLangOK = 0,
    BeginDownloadWebFiles = 1,
    TryInitResource = 2,
    TryUpdateManifest = 3,
    TryDownloadWebFiles = 4,
};

}  // namespace startup
