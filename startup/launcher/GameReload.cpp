/*
 * Runs the reload as a small state machine, one step for each Update. ReloadGame loads the reload
 * scene, Awake there sets _steps to 1, and Update moves through 2, 3 and 4 before it loads the
 * launcher scene. RunStep decides whether a teardown step is finished or has to be repeated on the
 * next frame.
 */
#include "startup/launcher/GameReload.h"

#include <exception>

#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Global.h"
#include "platform/core/SceneManager.h"
#include "startup/launcher/GameDestroy.h"

namespace startup {

using fishing::GameLogger;

std::function<void(const std::string&)>& GameReload::sceneLoader() {
    static std::function<void(const std::string&)> loader;
    return loader;
}

std::function<void()>& GameReload::destroyAll() {
    // The default is set on the first call only, so a replacement assigned later stays in place.
    static std::function<void()> step = &GameDestroy::DestroyAll;
    return step;
}

std::function<void()>& GameReload::destroyMotionFramework() {
    static std::function<void()> step = &GameDestroy::DestroyMotionFramework;
    return step;
}

void GameReload::Load(const char* scene) {
    if (auto& load = sceneLoader()) {
        load(scene);
        return;
    }
    engine::SceneManager::LoadScene(scene);
}

void GameReload::ReloadGame() {
    GameLogger::LogWarning("ReloadGame111.......");
    Load(kReloadScene);
}

void GameReload::Awake() {
    _steps = 1;
    // Raised here too, for a reload scene entered without a version check.
    _reloading = true;
    fishing::Global::setCurrentScene(kReloadScene);
}

bool GameReload::RunStep(const std::function<void()>& step, const char* name) {
    try {
        // An empty step counts as done.
        if (step) step();
    } catch (const std::exception& e) {
        // With kStepTries 3, the first and second failures return false and the third is logged
        // and skipped.
        if (++_failures < kStepTries) return false;  // again next frame
        GameLogger::LogError(std::string("GameReload: ") + name + " failed " + std::to_string(_failures) +
                             " times, skipped: " + e.what());
    }
    // The counter is shared by both steps, so it must start from 0 for the next one.
    _failures = 0;
    return true;
}

void GameReload::Update() {
    switch (_steps) {
        // The first frame only advances the state; teardown starts on the second.
        case 1: _steps = 2; break;
        case 2:
            if (RunStep(destroyAll(), "DestroyAll")) _steps = 3;
            break;
        case 3:
            if (RunStep(destroyMotionFramework(), "DestroyMotionFramework")) _steps = 4;
            break;
        case 4:
            // Set to 0 before loading, so further updates of this object fall to the default case
            // and do not load again.
            _steps = 0;
            Load(kLauncherScene);
            break;
        default: break;
    }
}

}  // namespace startup
