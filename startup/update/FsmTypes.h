#pragma once
// What the two start-up machines (the mahjong app's and the fishing side's) report and what
// their windows ask of them. Both pass through the same states, in the same order and with the
// same numbers; the fishing side's ends in StartGame. Their operations are numbered each their
// own way (the windows send the numbers).
#include <cstdint>

namespace startup {

// The instance-registry group of the fishing side: its teardown destroys this group only.
inline constexpr const char* kFishingInstances = "fishing";

#define STARTUP_RESOURCE_STATES(X) \
    X(ApplicationInit, 0)          \
    X(ResourceInit, 1)             \
    X(ResourceManifest, 2)         \
    X(CheckAppVersion, 3)          \
    X(CreateDownloader, 4)         \
    X(DownloadWebFiles, 5)         \
    X(ClearUnusedFiles, 6)
#define STARTUP_RESOURCE_STATE(name, value) name = value,

// The fishing side's machine.
enum class EResourceStates : int32_t {
    STARTUP_RESOURCE_STATES(STARTUP_RESOURCE_STATE)
    StartGame = 7,
};

enum class EResourceOperation : int32_t {
    SelectLangOK = 0,
    BeginDownloadWebFiles = 1,
    TryInitResource = 2,
    TryUpdateManifest = 3,
    TryDownloadWebFiles = 4,
};

// The mahjong app's machine.
enum class MJEResourceStates : int32_t { STARTUP_RESOURCE_STATES(STARTUP_RESOURCE_STATE) };

enum class MJEResourceOperation : int32_t {
    SelectLangOK = 0,
    BeginDownloadWebFiles = 1,
    TryUpdateManifest = 2,
    TryDownloadWebFiles = 3,
};

#undef STARTUP_RESOURCE_STATE
#undef STARTUP_RESOURCE_STATES

}  // namespace startup
