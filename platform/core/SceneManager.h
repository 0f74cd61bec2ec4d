#pragma once
// Scenes are registered by name with a builder that creates their objects. Loaded scenes are kept
// in load order; one of them is the active scene, where new root objects land. The engine keeps
// one more scene, "DontDestroyOnLoad", for objects that survive loads; it is never unloaded and
// never active.
//
// Loads and unloads are queued and carried out at the end of the frame they were requested in, in
// request order. A load in mode Single replaces every loaded scene; one in mode Additive adds its
// scene beside them. Carrying out a load, in this order:
//   1. (Single) the objects of the replaced scenes are destroyed (OnDisable/OnDestroy), then
//      sceneUnloaded is raised for each of them;
//   2. the builder runs with the new scene as the active one (so its objects land in it, and their
//      Awake/OnEnable run);
//   3. (Single, or the first scene) the new scene is active: activeSceneChanged(previous, new);
//      an Additive load gives the active scene back to the one that held it;
//   4. sceneLoaded(new scene, mode); the operation is done.
// An unload destroys the scene's objects, raises sceneUnloaded and, when it was active, makes the
// first remaining scene active (activeSceneChanged). The last loaded scene cannot be unloaded.
// A scene passed to a callback stays readable until the operation ends, also once unloaded
// (isLoaded() false); previous in activeSceneChanged may be such a scene, or null.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);

    // Queues a Single load; false (and an error log) when the name is not registered.
    static bool LoadScene(const std::string& name);
    // Queues the load; an empty operation (and an error log) when the name is not registered.
    static AsyncOperation LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Queues the unload of a loaded scene; an empty operation (and an error log) for the persistent
    // scene, a scene not loaded, or the only loaded scene.
    static AsyncOperation UnloadSceneAsync(const std::string& name);
    static AsyncOperation UnloadSceneAsync(Scene& scene);
    // Loads now, outside the queue; for start-up code outside the frame loop and for tests.
    static bool LoadSceneImmediate(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    // The active scene; an empty scene "Untitled" is made when none is loaded.
    static Scene& GetActiveScene();
    // False (and an error log) for a scene that is not loaded or is the persistent one.
    static bool SetActiveScene(Scene& scene);
    static Scene* GetSceneByName(const std::string& name);  // a loaded scene, or null
    static size_t sceneCount();                             // loaded scenes, not the persistent one
    static Scene& DontDestroyScene();
    // The active scene first, the other loaded scenes in load order, then the persistent one.
    static std::vector<Scene*> LoadedScenes();

    // Each registration returns an id for its Remove call.
    static int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> cb);
    static void RemoveSceneLoaded(int id);
    static int AddSceneUnloaded(std::function<void(Scene&)> cb);
    static void RemoveSceneUnloaded(int id);
    static int AddActiveSceneChanged(std::function<void(Scene* previous, Scene& active)> cb);
    static void RemoveActiveSceneChanged(int id);
};

}  // namespace engine
