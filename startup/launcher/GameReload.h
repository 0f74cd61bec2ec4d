#pragma once
// The component of the "reload" scene: it tears the fishing side down, one step a frame, then
// loads "launcher" again. It also owns the process-wide reload flag. A step that keeps failing
// is tried kStepTries times and then skipped with an error line, so the teardown always ends.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/MonoBehaviour.h"

namespace startup {

class GameReload final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(GameReload, "GameReload")
public:
    // A reload has started: no version checks, the boot window keeps its texts. Cleared by the
    // fishing connection request.
    static inline bool _reloading = false;

    static constexpr const char* kReloadScene = "reload";
    static constexpr const char* kLauncherScene = "launcher";
    static constexpr int kStepTries = 3;

    // Loads the scene "reload" (single).
    static void ReloadGame();
    // The scene loader of ReloadGame and the last step; empty: the engine's scene manager.
    static std::function<void(const std::string& scene)>& sceneLoader();
    // The two middle steps; the defaults are GameDestroy's. For the runner and tests.
    static std::function<void()>& destroyAll();
    static std::function<void()>& destroyMotionFramework();

    void Awake() override;
    void Update() override;
    int32_t steps() const { return _steps; }

private:
    static void Load(const char* scene);
    bool RunStep(const std::function<void()>& step, const char* name);

    int32_t _steps = 0;
    int _failures = 0;
};

}  // namespace startup
