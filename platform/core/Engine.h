#pragma once
// The frame loop. One Tick is one frame, in this order:
//   1. main-thread queue (work posted from other threads with RunOnMainThread)
//   2. time update (virtual clock: the given delta; real clock: time since the last frame)
//   3. Start of behaviours not yet started
//   4. fixed steps: as many FixedUpdate passes as the scaled time allows (0.02 s by default)
//   5. Update, then waiting routines
//   6. LateUpdate, then render hooks
//   7. end of frame: end-of-frame routines, deferred Destroy, queued scene loads and unloads
// Everything here runs on the main thread (the thread that first ticks or resets the engine).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/FramePump.h"
#include "platform/core/Object.h"

namespace engine {

class Component;
class GameObject;
class MonoBehaviour;
class Scene;

class Engine {
public:
    // One frame on the virtual clock, advancing it by unscaledDelta seconds.
    static void Tick(float unscaledDelta);
    // Frames of frameDelta until the virtual clock has advanced by seconds.
    static void Advance(double seconds, float frameDelta = 1.0f / 60.0f);
    // One frame on the real clock (the runner). The first call measures from engine start.
    static void TickRealtime();

    // Application quit: OnApplicationQuit on every behaviour and the quit callbacks; from then on
    // Application::isQuitting() is true. Objects are left to Reset.
    static void Quit();
    static void Pause(bool paused);
    // The host's window or app gained or lost the input focus: OnApplicationFocus on every behaviour.
    static void Focus(bool focused);
    static int AddQuitCallback(std::function<void()> cb);
    static void RemoveQuitCallback(int id);

    // Back to a clean engine: every object destroyed without callbacks, routines dropped, time
    // zeroed, the reset hooks run (singletons, buses and other process state register one).
    // It is the one tear-down of the process-wide instances, in this order: routines; every
    // object (the loaded scenes, then the persistent one); the frame lists, pending destroys,
    // callbacks and the main-thread queue; the clock; the log capture; then the reset hooks in
    // the order they were registered. Static destructors never tear down the world, the bus or
    // the single instances, so leaving the process with the engine alive (an exit anywhere, a
    // return from main) calls into nothing that is already gone.
    static void Reset();
    // Thread-safe: hooks register from static initialisers, which may run on any thread.
    static void AddResetHook(std::function<void()> hook);

    static bool IsMainThread();

    // Thread-safe: fn runs on the main thread at the start of the next frame.
    static void RunOnMainThread(std::function<void()> fn);
    // The pump of a slot (FramePump.h lists the slots in their order), run every frame after
    // LateUpdate and before the render hooks; null empties the slot. Reset empties every slot.
    static void SetFramePump(FramePump pump, std::function<void()> fn);
    static bool HasFramePump(FramePump pump);
    // Called after LateUpdate every frame.
    static int AddRenderHook(std::function<void()> fn);
    static void RemoveRenderHook(int id);

    // Routines of every behaviour currently running.
    static size_t RunningRoutineCount();
};

// Deferred destruction at the end of the frame (after delay seconds of game time when given).
void Destroy(Object* obj, float delay = 0);
// Destruction now, with OnDisable/OnDestroy.
void DestroyImmediate(Object* obj);
// Moves the object's root into the persistent scene.
void DontDestroyOnLoad(Object* obj);

// Every live component of type T in the loaded scenes, in creation order.
std::vector<Component*> FindComponentsInScenes(bool (*match)(const Component*), bool includeInactive);
// The first of them; the search stops there.
Component* FindComponentInScenes(bool (*match)(const Component*), bool includeInactive);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return dynamic_cast<T*>(FindComponentInScenes(
        [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, includeInactive));
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto* c : FindComponentsInScenes([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                                          includeInactive))
        out.push_back(dynamic_cast<T*>(c));
    return out;
}

}  // namespace engine
