#pragma once
// Internal to platform/core: the engine's process-wide state shared by its translation units.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FramePump.h"
#include "platform/core/BehaviourList.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace engine {

class GameObject;
class MonoBehaviour;
class Scene;

namespace detail {

class ChildList;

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

// An object waiting for Destroy. The object knows its entry (Object::pendingSlot_) and clears it
// if it dies first, so the entry needs no handle.
struct PendingDestroy {
    Object* object = nullptr;
    double time = 0;
};

struct World {
    // Declared before the scenes so that objects still alive at exit find them when they die.
    std::array<BehaviourList, kBehaviourListCount> lists{
        BehaviourList(kAllBehaviours), BehaviourList(kAwaitingStart), BehaviourList(kFixedUpdaters),
        BehaviourList(kUpdaters), BehaviourList(kLateUpdaters)};
    std::vector<PendingDestroy> pendingDestroy;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order (not the persistent one)
    Scene* active = nullptr;
    std::unique_ptr<Scene> persistent;
    SceneState sceneState;
    int callbackDepth = 0;                           // open CallbackScopes
    std::vector<std::unique_ptr<Object>> graveyard;  // freed when the outermost scope closes
    std::vector<GameObject*> scratchObjects;         // DestroyGameObjectNow's working stacks
    std::vector<MonoBehaviour*> scratchBehaviours;
    std::vector<std::pair<int, std::function<void()>>> quitCallbacks;
    // Run in place every frame (a deque: a hook added by a hook moves none that runs). One
    // removed during the pass is marked with id 0 and leaves the list after it.
    std::deque<std::pair<int, std::function<void()>>> renderHooks;
    std::array<std::function<void()>, size_t(FramePump::Count)> framePumps;
    bool inRenderPass = false;
    bool renderHooksMarked = false;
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
    static uint32_t& PendingSlot(Object* o) { return o->pendingSlot_; }
    // Drops the object's Destroy entry (it is dying by another road).
    static void ForgetPendingDestroy(Object* o);
    static void RegisterBehaviour(MonoBehaviour* b);
    // Puts the behaviour into (or out of) the pass lists its state asks for.
    static void SyncBehaviourLists(MonoBehaviour* b);
    // Takes the behaviour out of every pass list (it is being destroyed).
    static void UnlistBehaviour(MonoBehaviour* b);
    // While engine code walks objects and calls into them (lifecycle callbacks, teardown), the
    // objects destroyed meanwhile are freed only when the outermost scope closes, so the walk
    // may hold raw pointers and ask destroyed() after each call.
    struct CallbackScope {
        CallbackScope();
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
    };
    // Deletes a destroyed object now, or when the open CallbackScopes close.
    static void Free(std::unique_ptr<Object> dead);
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
    // Takes the object out of its parent's children or its scene's roots, in O(1).
    static std::unique_ptr<GameObject> Extract(GameObject* go);
    static const detail::ChildList& ChildrenOf(const GameObject* go);
    static const detail::ChildList& RootsOf(const Scene* s);
    static void MoveToPersistent(GameObject* root);
    static void FreeSceneSilently(Scene& s);
    // Calls fn; an exception it throws is logged as "<type>.<what>: <message>" and goes no
    // further. A template, so that a pass makes no std::function per call.
    template <class F>
    static void SafeCall(const Object* who, const char* what, F&& fn) {
        try {
            fn();
        } catch (...) {
            LogCallbackError(who, what, std::current_exception());
        }
    }
    static void LogCallbackError(const Object* who, const char* what, std::exception_ptr error);
};

}  // namespace engine
