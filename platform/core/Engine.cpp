#include "platform/core/Engine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace engine {
namespace detail {

ClockState& Clock() {
    static ClockState c;
    return c;
}

World& TheWorld() {
    static World w;
    return w;
}

}  // namespace detail

using detail::Clock;
using detail::TheWorld;

// ---- callbacks ----

void EngineAccess::SafeCall(const Object* who, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(who ? who->GetTypeName() : "?") + "." + what + ": " + e.what());
    } catch (...) {
        Debug::LogError(std::string(who ? who->GetTypeName() : "?") + "." + what + ": unknown exception");
    }
}

void EngineAccess::RegisterBehaviour(MonoBehaviour* b) {
    if (b->registered_) return;
    b->registered_ = true;
    TheWorld().behaviours.emplace_back(b);
}

namespace {

// Visits the behaviours that existed when the phase began, in creation order.
template <class F>
void ForEachBehaviour(bool needStarted, const char* what, F&& f) {
    auto& w = TheWorld();
    size_t n = w.behaviours.size();
    for (size_t i = 0; i < n && i < w.behaviours.size(); ++i) {
        MonoBehaviour* b = w.behaviours[i].get();
        if (!b || !b->onEnabledState() || (needStarted && !b->started())) continue;
        EngineAccess::SafeCall(b, what, [&] { f(b); });
    }
}

}  // namespace

struct EngineLoop {
    static void StartPass() {
        auto& w = TheWorld();
        size_t n = w.behaviours.size();
        for (size_t i = 0; i < n && i < w.behaviours.size(); ++i) {
            MonoBehaviour* b = w.behaviours[i].get();
            if (!b || !b->onEnabled_ || b->started_) continue;
            b->started_ = true;  // first, so a Start that throws is not retried every frame
            EngineAccess::SafeCall(b, "Start", [b] { b->Start(); });
        }
    }
};

// ---- destruction ----

std::unique_ptr<GameObject> EngineAccess::Extract(GameObject* go) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (Transform* p = go->transform()->parent()) {
        list = &p->children_;
    } else if (go->scene_) {
        list = &go->scene_->roots_;
    }
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [go](auto& u) { return u.get() == go; });
    if (it == list->end()) return nullptr;
    auto owned = std::move(*it);
    list->erase(it);
    return owned;
}

namespace {

void CollectSubtree(GameObject* go, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(go);
    Transform* t = go->transform();
    for (size_t i = 0; i < t->childCount(); ++i) CollectSubtree(t->GetChild(i)->gameObject(), out);
}

void TearDownBehaviour(MonoBehaviour* b) {
    Ref<MonoBehaviour> ref(b);
    if (b->onEnabledState()) {
        EngineAccess::SafeCall(b, "OnDisable", [b] { b->OnDisable(); });
    }
    if (ref && b->awoken()) EngineAccess::SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
    if (ref) EngineAccess::StopRoutinesOf(b);
}

}  // namespace

void EngineAccess::DestroyGameObjectNow(GameObject* go) {
    if (!go || go->destroyed() || Dying(go)) return;
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(go, subtree);
    std::vector<Ref<MonoBehaviour>> behaviours;
    for (auto& g : subtree) {
        Dying(g.get()) = true;
        for (auto& c : g->components())
            if (auto* b = dynamic_cast<MonoBehaviour*>(c.get()); b && !Dying(b)) {
                Dying(b) = true;  // blocks reactivation from the callbacks below
                behaviours.emplace_back(b);
            }
    }
    for (auto& b : behaviours) {
        if (!b) continue;
        TearDownBehaviour(b.get());
        if (b) b->onEnabled_ = false;
    }
    if (go->destroyed()) return;
    for (auto& g : subtree) {
        if (!g) continue;
        for (auto& c : g->components()) MarkDestroyed(c.get());
        MarkDestroyed(g.get());
    }
    auto owned = Extract(go);
    owned.reset();
}

void EngineAccess::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed()) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying the Transform component is not permitted; destroy the GameObject instead");
        return;
    }
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
        if (Dying(b)) return;
        Dying(b) = true;
        Ref<MonoBehaviour> ref(b);
        TearDownBehaviour(b);
        if (!ref) return;
        b->onEnabled_ = false;
    }
    MarkDestroyed(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& u) { return u.get() == c; });
    if (it != list.end()) {
        auto owned = std::move(*it);
        list.erase(it);
    }
}

void Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyed()) return;
    if (dynamic_cast<Transform*>(obj)) {
        Debug::LogError("Destroying the Transform component is not permitted; destroy the GameObject instead");
        return;
    }
    if (delay <= 0) EngineAccess::Scheduled(obj) = true;
    TheWorld().pendingDestroy.push_back({Ref<Object>(obj), Clock().time + (delay > 0 ? delay : 0)});
}

void DestroyImmediate(Object* obj) {
    if (!obj || obj->destroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        EngineAccess::DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        EngineAccess::DestroyComponentNow(c);
    }
}

void DontDestroyOnLoad(Object* obj) {
    if (!obj || obj->destroyed()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (go) EngineAccess::MoveToPersistent(go->transform()->root()->gameObject());
}

void EngineAccess::MoveToPersistent(GameObject* root) {
    Scene& persistent = SceneManager::DontDestroyScene();
    if (root->scene_ == &persistent) return;
    auto owned = Extract(root);
    if (!owned) return;
    root->scene_ = &persistent;
    persistent.roots_.push_back(std::move(owned));
}

namespace {

void CollectComponents(GameObject* go, bool (*match)(const Component*), bool includeInactive,
                       std::vector<Component*>& out) {
    if (go->destroyed() || go->destroyScheduled()) return;
    if (!includeInactive && !go->activeSelf()) return;
    for (auto& c : go->components())
        if (!c->destroyed() && !c->destroyScheduled() && match(c.get())) out.push_back(c.get());
    Transform* t = go->transform();
    for (size_t i = 0; i < t->childCount(); ++i) CollectComponents(t->GetChild(i)->gameObject(), match, includeInactive, out);
}

void RunPendingDestroys() {
    auto& w = TheWorld();
    for (size_t i = 0; i < w.pendingDestroy.size();) {
        if (w.pendingDestroy[i].time > Clock().time) {
            ++i;
            continue;
        }
        Ref<Object> obj = w.pendingDestroy[i].object;
        w.pendingDestroy.erase(w.pendingDestroy.begin() + static_cast<std::ptrdiff_t>(i));
        DestroyImmediate(obj.get());
    }
}

}  // namespace

std::vector<Component*> FindComponentsInScenes(bool (*match)(const Component*), bool includeInactive) {
    std::vector<Component*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (GameObject* root : s->GetRootGameObjects()) CollectComponents(root, match, includeInactive, out);
    return out;
}

// ---- the loop ----

namespace {

void AdvanceClock(float unscaled) {
    auto& c = Clock();
    if (unscaled < 0) unscaled = 0;
    c.frameCount++;
    c.unscaledDelta = unscaled;
    // A stall (slow disk, debugger, a phone waking) must not make timers and tweens jump.
    c.delta = std::min(unscaled * c.timeScale, c.maxDelta);
    c.unscaledTime += unscaled;
    c.time += c.delta;
}

void RunMainQueue() {
    auto& w = TheWorld();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(w.mainQueueMutex);
        work.swap(w.mainQueue);
    }
    for (auto& fn : work) EngineAccess::SafeCall(nullptr, "main-thread task", fn);
}

void RunFrame(float unscaled, bool realClock) {
    auto& w = TheWorld();
    auto& c = Clock();
    RunMainQueue();
    AdvanceClock(unscaled);
    if (!realClock) c.realtime += unscaled;
    EngineLoop::StartPass();

    // Fixed steps catch up with game time, at most maximumDeltaTime of it per frame.
    if (c.time - c.fixedTime > c.maxDelta) c.fixedTime = c.time - c.maxDelta;
    const double eps = 1e-7;
    while (c.fixedTime + c.fixedDelta <= c.time + eps) {
        c.fixedTime += c.fixedDelta;
        c.inFixed = true;
        ForEachBehaviour(true, "FixedUpdate", [](MonoBehaviour* b) { b->FixedUpdate(); });
        c.inFixed = false;
    }

    EngineLoop::StartPass();
    ForEachBehaviour(true, "Update", [](MonoBehaviour* b) { b->Update(); });
    EngineAccess::RunRoutines(false);
    ForEachBehaviour(true, "LateUpdate", [](MonoBehaviour* b) { b->LateUpdate(); });
    auto hooks = w.renderHooks;
    for (auto& [id, fn] : hooks) EngineAccess::SafeCall(nullptr, "render hook", fn);

    EngineAccess::RunRoutines(true);
    RunPendingDestroys();
    EngineAccess::RunSceneOperations();
    std::erase_if(w.behaviours, [](const Ref<MonoBehaviour>& r) { return !r; });
}

}  // namespace

void Engine::Tick(float unscaledDelta) { RunFrame(unscaledDelta, false); }

void Engine::Advance(double seconds, float frameDelta) {
    if (frameDelta <= 0) frameDelta = 1.0f / 60.0f;
    double done = 0;
    while (done + 1e-9 < seconds) {
        float step = static_cast<float>(std::min<double>(frameDelta, seconds - done));
        Tick(step);
        done += step;
    }
}

void Engine::TickRealtime() {
    auto& w = TheWorld();
    auto now = std::chrono::steady_clock::now();
    if (!w.realClockStarted) {
        w.realClockStarted = true;
        w.realStart = now;
        w.realLast = now;
    }
    float dt = std::chrono::duration<float>(now - w.realLast).count();
    w.realLast = now;
    Clock().realtime = std::chrono::duration<double>(now - w.realStart).count();
    RunFrame(dt, true);
}

void Engine::Quit() {
    if (Application::isQuitting()) return;
    ForEachBehaviour(false, "OnApplicationQuit", [](MonoBehaviour* b) { b->OnApplicationQuit(); });
    auto cbs = TheWorld().quitCallbacks;
    for (auto& [id, fn] : cbs) EngineAccess::SafeCall(nullptr, "quit callback", fn);
    Application::SetQuitting(true);
}

void Engine::Pause(bool paused) {
    ForEachBehaviour(false, "OnApplicationPause", [paused](MonoBehaviour* b) { b->OnApplicationPause(paused); });
}

void Engine::Focus(bool focused) {
    ForEachBehaviour(false, "OnApplicationFocus", [focused](MonoBehaviour* b) { b->OnApplicationFocus(focused); });
}

int Engine::AddQuitCallback(std::function<void()> cb) {
    auto& w = TheWorld();
    w.quitCallbacks.emplace_back(w.nextCallbackId, std::move(cb));
    return w.nextCallbackId++;
}

void Engine::RemoveQuitCallback(int id) {
    std::erase_if(TheWorld().quitCallbacks, [id](auto& p) { return p.first == id; });
}

int Engine::AddRenderHook(std::function<void()> fn) {
    auto& w = TheWorld();
    w.renderHooks.emplace_back(w.nextCallbackId, std::move(fn));
    return w.nextCallbackId++;
}

void Engine::RemoveRenderHook(int id) {
    std::erase_if(TheWorld().renderHooks, [id](auto& p) { return p.first == id; });
}

void Engine::RunOnMainThread(std::function<void()> fn) {
    auto& w = TheWorld();
    std::lock_guard lock(w.mainQueueMutex);
    w.mainQueue.push_back(std::move(fn));
}

bool Engine::IsMainThread() { return std::this_thread::get_id() == TheWorld().mainThread; }

void Engine::AddResetHook(std::function<void()> hook) {
    auto& w = TheWorld();
    std::lock_guard lock(w.resetHooksMutex);
    w.resetHooks.push_back(std::move(hook));
}

void EngineAccess::FreeSceneSilently(Scene& s) {
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.swap(s.roots_);
    for (auto& r : roots) {
        std::vector<Ref<GameObject>> subtree;
        CollectSubtree(r.get(), subtree);
        for (auto& g : subtree) {
            for (auto& c : g->components()) {
                Dying(c.get()) = true;
                MarkDestroyed(c.get());
            }
            Dying(g.get()) = true;
            MarkDestroyed(g.get());
        }
    }
    roots.clear();
}

void Engine::Reset() {
    auto& w = TheWorld();
    w.mainThread = std::this_thread::get_id();
    // Routine frames may hold objects: drop them before the objects.
    EngineAccess::ClearRoutines();
    EngineAccess::FreeAllScenes();
    w.behaviours.clear();
    w.pendingDestroy.clear();
    w.quitCallbacks.clear();
    w.renderHooks.clear();
    {
        std::lock_guard lock(w.mainQueueMutex);
        w.mainQueue.clear();
    }
    w.realClockStarted = false;
    Clock() = detail::ClockState{};
    Application::SetQuitting(false);
    Debug::Reset();
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(w.resetHooksMutex);
        hooks = w.resetHooks;
    }
    for (auto& h : hooks) h();
}

}  // namespace engine
