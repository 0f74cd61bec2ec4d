#pragma once
// The process-wide reload flag of the fishing side and the way into the "reload" scene that
// tears the fishing side down and loads "launcher" again.
#include <functional>
#include <string>

namespace startup {

class GameReload {
public:
    // A reload has started: no version checks, the boot window keeps its texts. Cleared by the
    // fishing connection request.
    static inline bool _reloading = false;

    static constexpr const char* kReloadScene = "reload";
    static constexpr const char* kLauncherScene = "launcher";

    // Loads the scene "reload" (single). The runner and tests may replace the scene loader.
    static void ReloadGame();
    static std::function<void(const std::string& scene)>& sceneLoader();
};

}  // namespace startup
