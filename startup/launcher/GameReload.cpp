#include "startup/launcher/GameReload.h"

#include "platform/core/SceneManager.h"

namespace startup {

std::function<void(const std::string&)>& GameReload::sceneLoader() {
    static std::function<void(const std::string&)> loader;
    return loader;
}

void GameReload::ReloadGame() {
    _reloading = true;
    if (auto& load = sceneLoader()) {
        load(kReloadScene);
        return;
    }
    engine::SceneManager::LoadScene(kReloadScene);
}

}  // namespace startup
