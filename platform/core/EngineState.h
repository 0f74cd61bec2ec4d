#pragma once
// Internal to platform/core: the engine's process-wide state shared by its translation units.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace engine {

class GameObject;
class MonoBehaviour;
class Scene;

namespace detail {

struct ClockState {
    float delta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    int64_t frameCount = 0;
    float fixedDelta = 0.02f;
    double fixedTime = 0;
    bool inFixed = false;
    float maxDelta = 1.0f / 3.0f;
};

ClockState& Clock();

struct SceneOperationState;

// The scene manager's queue and callbacks (SceneManager.cpp).
struct SceneState {
    std::map<std::string, std::function<void(Scene&)>> builders;
    std::deque<std::shared_ptr<SceneOperationState>> operations;  // request order
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> loaded;
    std::vector<std::pair<int, std::function<void(Scene&)>>> unloaded;
    std::vector<std::pair<int, std::function<void(Scene*, Scene&)>>> activeChanged;
    int nextHandle = 1;
    // Scenes unloaded by the operations being carried out (they may nest through callbacks),
    // kept until the outermost one ends so that no callback holds a dangling scene.
    int carryingOut = 0;
    std::vector<std::unique_ptr<Scene>> retired;
};

struct PendingDestroy {
    Ref<Object> object;
    double time = 0;
};

struct World {
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order (not the persistent one)
    Scene* active = nullptr;
    std::unique_ptr<Scene> persistent;
    std::vector<Ref<MonoBehaviour>> behaviours;  // creation order
    std::vector<PendingDestroy> pendingDestroy;
    SceneState sceneState;
    std::vector<std::pair<int, std::function<void()>>> quitCallbacks;
    std::vector<std::pair<int, std::function<void()>>> renderHooks;
    std::mutex resetHooksMutex;  // hooks register from static initialisers of any thread
    std::vector<std::function<void()>> resetHooks;
    int nextCallbackId = 1;
    std::mutex mainQueueMutex;
    std::vector<std::function<void()>> mainQueue;
    std::thread::id mainThread = std::this_thread::get_id();
    bool realClockStarted = false;
    std::chrono::steady_clock::time_point realStart;
    std::chrono::steady_clock::time_point realLast;
};

World& TheWorld();

}  // namespace detail

// Privileged access of the engine loop to the object model.
struct EngineAccess {
    static void MarkDestroyed(Object* o) { o->MarkDestroyed(); }
    static bool& Dying(Object* o) { return o->destroyPending_; }
    static bool& Scheduled(Object* o) { return o->destroyScheduled_; }
    static void RegisterBehaviour(MonoBehaviour* b);
    static void DestroyGameObjectNow(GameObject* go);
    static void DestroyComponentNow(class Component* c);
    static void StopRoutinesOf(const MonoBehaviour* b);
    static void StopRoutine(uint64_t id);
    static Coroutine StartRoutine(MonoBehaviour* owner, Routine routine);
    static void RunRoutines(bool endOfFrame);
    static void ClearRoutines();
    // End-of-frame step of queued scene loads and unloads; Reset's unload of every scene.
    static void RunSceneOperations();
    static void FreeAllScenes();
    static std::unique_ptr<Scene> NewScene(const std::string& name, int handle);
    static void MarkUnloaded(Scene& s);
    static std::unique_ptr<GameObject> Extract(GameObject* go);
    static void MoveToPersistent(GameObject* root);
    static void FreeSceneSilently(Scene& s);
    static void SafeCall(const Object* who, const char* what, const std::function<void()>& fn);
};

}  // namespace engine
