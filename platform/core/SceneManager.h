#pragma once
// Scenes are registered by name with a builder that creates their objects. LoadScene (single)
// takes effect at the end of the current frame: every object not marked DontDestroyOnLoad is
// destroyed, then the builder runs in a fresh scene that becomes active.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);

    // Queues the load; false (and an error log) when the name is not registered.
    static bool LoadScene(const std::string& name);
    // Loads now; for start-up code outside the frame loop and for tests.
    static bool LoadSceneImmediate(const std::string& name);

    static Scene& GetActiveScene();
    static Scene& DontDestroyScene();
    static std::vector<Scene*> LoadedScenes();  // the active scene first, then the persistent one

    // Called after each load with the new scene.
    static int AddSceneLoaded(std::function<void(Scene&)> cb);
    static void RemoveSceneLoaded(int id);
};

}  // namespace engine
