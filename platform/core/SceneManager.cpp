#include "platform/core/SceneManager.h"

#include "platform/core/Debug.h"
#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

using detail::TheWorld;

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    TheWorld().builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return TheWorld().builders.count(name) != 0; }

bool SceneManager::LoadScene(const std::string& name) {
    auto& w = TheWorld();
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    w.pendingScene = name;
    w.hasPendingScene = true;
    return true;
}

bool SceneManager::LoadSceneImmediate(const std::string& name) {
    auto& w = TheWorld();
    auto it = w.builders.find(name);
    if (it == w.builders.end()) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    auto builder = it->second;
    if (w.active) {
        for (GameObject* root : w.active->GetRootGameObjects()) EngineAccess::DestroyGameObjectNow(root);
    }
    w.active = std::make_unique<Scene>(name);
    if (builder) builder(*w.active);
    auto callbacks = w.sceneLoaded;
    for (auto& [id, cb] : callbacks) EngineAccess::SafeCall(nullptr, "sceneLoaded", [&w, &cb = cb] { cb(*w.active); });
    return true;
}

Scene& SceneManager::GetActiveScene() {
    auto& w = TheWorld();
    if (!w.active) w.active = std::make_unique<Scene>("Untitled");
    return *w.active;
}

Scene& SceneManager::DontDestroyScene() {
    auto& w = TheWorld();
    if (!w.persistent) w.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return *w.persistent;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    auto& w = TheWorld();
    std::vector<Scene*> out;
    out.push_back(&GetActiveScene());
    if (w.persistent) out.push_back(w.persistent.get());
    return out;
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&)> cb) {
    auto& w = TheWorld();
    w.sceneLoaded.emplace_back(w.nextCallbackId, std::move(cb));
    return w.nextCallbackId++;
}

void SceneManager::RemoveSceneLoaded(int id) {
    std::erase_if(TheWorld().sceneLoaded, [id](auto& p) { return p.first == id; });
}

}  // namespace engine
