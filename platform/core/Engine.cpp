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

// The world and its clock are never destroyed: static destructors run in the reverse order of
// construction, and the world is built before the buses and states its objects call into, so
// objects dying at exit would call into what is gone. Engine::Reset is their tear-down.
ClockState& Clock() {
    static ClockState& c = *new ClockState;
    return c;
}

World& TheWorld() {
    static World& w = *new World;
    return w;
}

}  // namespace detail

using detail::Clock;
using detail::TheWorld;

// ---- callbacks ----

void EngineAccess::LogCallbackError(const Object* who, const char* what, std::exception_ptr error) {
    std::string prefix = std::string(who ? who->GetTypeName() : "?") + "." + what + ": ";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogError(prefix + e.what());
    } catch (...) {
        Debug::LogError(prefix + "unknown exception");
    }
}

void EngineAccess::RegisterBehaviour(MonoBehaviour* b) {
    if (b->registered_) return;
    b->registered_ = true;
    TheWorld().lists[detail::kAllBehaviours].Set(b, true);
}

void EngineAccess::SyncBehaviourLists(MonoBehaviour* b) {
    auto& lists = TheWorld().lists;
    bool on = b->onEnabled_;
    bool runs = on && b->started_;  // the frame phases come after Start
    uint8_t has = b->frameCallbacks_;
    lists[detail::kAwaitingStart].Set(b, on && !b->started_);
    lists[detail::kFixedUpdaters].Set(b, runs && (has & MonoBehaviour::kFixedUpdate));
    lists[detail::kUpdaters].Set(b, runs && (has & MonoBehaviour::kUpdate));
    lists[detail::kLateUpdaters].Set(b, runs && (has & MonoBehaviour::kLateUpdate));
}

void EngineAccess::UnlistBehaviour(MonoBehaviour* b) {
    for (auto& list : TheWorld().lists) list.Remove(b);
}

namespace {

// Visits the behaviours that existed when the phase began, in creation order. Each pass runs in a
// CallbackScope, so a behaviour that destroys itself and then throws can still be named.
template <class F>
void ForEachBehaviour(bool needStarted, const char* what, F&& f) {
    EngineAccess::CallbackScope scope;
    detail::BehaviourList::Pass pass(TheWorld().lists[detail::kAllBehaviours]);
    for (size_t i = 0; i < pass.count(); ++i) {
        MonoBehaviour* b = pass[i];
        if (!b || !b->onEnabledState() || (needStarted && !b->started())) continue;
        EngineAccess::SafeCall(b, what, [&] { f(b); });
    }
}

// One per-frame phase: the list holds only the enabled, started behaviours whose class declares
// the callback.
template <class F>
void RunPhase(detail::BehaviourListKind kind, const char* what, F&& f) {
    EngineAccess::CallbackScope scope;
    detail::BehaviourList::Pass pass(TheWorld().lists[kind]);
    for (size_t i = 0; i < pass.count(); ++i)
        if (MonoBehaviour* b = pass[i]) EngineAccess::SafeCall(b, what, [&] { f(b); });
}

}  // namespace

struct EngineLoop {
    static void StartPass() {
        EngineAccess::CallbackScope scope;
        detail::BehaviourList::Pass pass(TheWorld().lists[detail::kAwaitingStart]);
        for (size_t i = 0; i < pass.count(); ++i) {
            MonoBehaviour* b = pass[i];
            if (!b || !b->onEnabled_ || b->started_) continue;
            b->started_ = true;  // first, so a Start that throws is not retried every frame
            EngineAccess::SyncBehaviourLists(b);
            EngineAccess::SafeCall(b, "Start", [b] { b->Start(); });
        }
    }
};

// ---- destruction ----

std::unique_ptr<GameObject> EngineAccess::Extract(GameObject* go) {
    if (Transform* p = go->transform()->parent()) return p->children_.take(go);
    if (go->scene_) return go->scene_->roots_.take(go);
    return nullptr;
}

const detail::ChildList& EngineAccess::ChildrenOf(const GameObject* go) { return go->transform()->children_; }

const detail::ChildList& EngineAccess::RootsOf(const Scene* s) { return s->roots_; }

namespace {

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    const auto& children = EngineAccess::ChildrenOf(go);
    for (size_t i = 0; i < children.slotCount(); ++i)
        if (GameObject* c = children.slot(i)) CollectSubtree(c, out);
}

// Runs inside a CallbackScope, so b stays in memory whatever its callbacks destroy. A teardown
// once begun is finished: a callback that destroys an ancestor meanwhile skips b (it is dying
// already), so b's own OnDestroy is still due here.
void TearDownBehaviour(MonoBehaviour* b) {
    if (b->onEnabledState()) {
        EngineAccess::SafeCall(b, "OnDisable", [b] { b->OnDisable(); });
    }
    if (b->awoken()) EngineAccess::SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
    EngineAccess::StopRoutinesOf(b);
}

}  // namespace

EngineAccess::CallbackScope::CallbackScope() { ++TheWorld().callbackDepth; }

EngineAccess::CallbackScope::~CallbackScope() {
    auto& w = TheWorld();
    if (--w.callbackDepth != 0) return;
    // Destructors may destroy more (outside any scope now, so at once).
    while (!w.graveyard.empty()) {
        auto dead = std::move(w.graveyard);
        w.graveyard.clear();
        dead.clear();
    }
}

void EngineAccess::Free(std::unique_ptr<Object> dead) {
    auto& w = TheWorld();
    if (w.callbackDepth > 0)
        w.graveyard.push_back(std::move(dead));
    else
        dead.reset();
}

void EngineAccess::DestroyGameObjectNow(GameObject* go) {
    if (!go || go->destroyed() || Dying(go)) return;
    CallbackScope scope;
    // The subtree and its behaviours go on the world's scratch stacks (a nested destroy from a
    // callback pushes above this one's part), so a destroy allocates nothing once they have grown.
    auto& w = TheWorld();
    const size_t objectsFrom = w.scratchObjects.size();
    const size_t behavioursFrom = w.scratchBehaviours.size();
    CollectSubtree(go, w.scratchObjects);
    const size_t objectsTo = w.scratchObjects.size();
    for (size_t i = objectsFrom; i < objectsTo; ++i) {
        GameObject* g = w.scratchObjects[i];
        Dying(g) = true;
        for (auto& c : g->components())
            if (MonoBehaviour* b = c->asMonoBehaviour(); b && !Dying(b)) {
                Dying(b) = true;  // blocks reactivation from the callbacks below
                w.scratchBehaviours.push_back(b);
            }
    }
    const size_t behavioursTo = w.scratchBehaviours.size();
    for (size_t i = behavioursFrom; i < behavioursTo; ++i) {
        MonoBehaviour* b = w.scratchBehaviours[i];
        TearDownBehaviour(b);
        b->onEnabled_ = false;
        UnlistBehaviour(b);
    }
    // (Nested destroys have popped their parts again, so [from, to) is still this one's.)
    if (!go->destroyed()) {  // else a callback destroyed an ancestor, and go with it
        for (size_t i = objectsFrom; i < objectsTo; ++i) {
            GameObject* g = w.scratchObjects[i];
            if (g->destroyed()) continue;
            for (auto& c : g->components()) MarkDestroyed(c.get());
            MarkDestroyed(g);
        }
        Free(Extract(go));
    }
    w.scratchObjects.resize(objectsFrom);
    w.scratchBehaviours.resize(behavioursFrom);
}

void EngineAccess::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed()) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying the Transform component is not permitted; destroy the GameObject instead");
        return;
    }
    GameObject* go = c->gameObject();
    CallbackScope scope;
    if (MonoBehaviour* b = c->asMonoBehaviour()) {
        if (Dying(b)) return;
        Dying(b) = true;
        TearDownBehaviour(b);
        b->onEnabled_ = false;
        UnlistBehaviour(b);
        if (b->destroyed()) return;  // its object was destroyed meanwhile, and b with it
    }
    MarkDestroyed(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& u) { return u.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Object> owned = std::move(*it);
        list.erase(it);
        Free(std::move(owned));
    }
}

void Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyed()) return;
    if (dynamic_cast<Transform*>(obj)) {
        Debug::LogError("Destroying the Transform component is not permitted; destroy the GameObject instead");
        return;
    }
    if (delay <= 0) EngineAccess::Scheduled(obj) = true;
    double when = Clock().time + (delay > 0 ? delay : 0);
    auto& pending = TheWorld().pendingDestroy;
    if (EngineAccess::PendingSlot(obj) != UINT32_MAX) {  // already waiting: the earlier time holds
        auto& entry = pending[EngineAccess::PendingSlot(obj)];
        entry.time = std::min(entry.time, when);
        return;
    }
    EngineAccess::PendingSlot(obj) = static_cast<uint32_t>(pending.size());
    pending.push_back({obj, when});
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

// Depth-first from go, in creation order; out collects matches, and the walk stops once it holds
// limit of them.
void CollectComponents(GameObject* go, bool (*match)(const Component*), bool includeInactive, size_t limit,
                       std::vector<Component*>& out) {
    if (go->destroyed() || go->destroyScheduled()) return;
    if (!includeInactive && !go->activeSelf()) return;
    for (auto& c : go->components())
        if (!c->destroyed() && !c->destroyScheduled() && match(c.get())) {
            out.push_back(c.get());
            if (out.size() >= limit) return;
        }
    const auto& children = EngineAccess::ChildrenOf(go);
    for (size_t i = 0; i < children.slotCount() && out.size() < limit; ++i)
        if (GameObject* c = children.slot(i)) CollectComponents(c, match, includeInactive, limit, out);
}

std::vector<Component*> CollectInScenes(bool (*match)(const Component*), bool includeInactive, size_t limit) {
    std::vector<Component*> out;
    for (Scene* s : SceneManager::LoadedScenes()) {
        const auto& roots = EngineAccess::RootsOf(s);
        for (size_t i = 0; i < roots.slotCount() && out.size() < limit; ++i)
            if (GameObject* r = roots.slot(i)) CollectComponents(r, match, includeInactive, limit, out);
    }
    return out;
}

// Destroys what is due, in the order Destroy was called. Objects destroyed from OnDisable/
// OnDestroy with no delay are due in the same pass (they are appended while it runs); what is
// not due yet keeps its order for a later frame. The queue is squeezed once, after the pass.
void RunPendingDestroys() {
    auto& pending = TheWorld().pendingDestroy;
    if (pending.empty()) return;
    const double now = Clock().time;
    for (size_t i = 0; i < pending.size(); ++i) {
        Object* o = pending[i].object;
        if (!o || pending[i].time > now) continue;
        pending[i].object = nullptr;
        EngineAccess::PendingSlot(o) = UINT32_MAX;
        DestroyImmediate(o);
    }
    size_t kept = 0;
    for (auto& p : pending) {
        if (!p.object) continue;
        EngineAccess::PendingSlot(p.object) = static_cast<uint32_t>(kept);
        pending[kept++] = p;
    }
    pending.resize(kept);
}

}  // namespace

void EngineAccess::ForgetPendingDestroy(Object* o) {
    auto& pending = TheWorld().pendingDestroy;
    if (o->pendingSlot_ < pending.size() && pending[o->pendingSlot_].object == o) pending[o->pendingSlot_].object = nullptr;
    o->pendingSlot_ = UINT32_MAX;
}

std::vector<Component*> FindComponentsInScenes(bool (*match)(const Component*), bool includeInactive) {
    return CollectInScenes(match, includeInactive, SIZE_MAX);
}

Component* FindComponentInScenes(bool (*match)(const Component*), bool includeInactive) {
    auto first = CollectInScenes(match, includeInactive, 1);
    return first.empty() ? nullptr : first.front();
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

// The hooks present when the pass begins, in order, without copying the list every frame: one
// added by a hook first runs next frame, one removed by a hook no longer runs.
void RunFramePumps(detail::World& w) {
    for (size_t i = 0; i < w.framePumps.size(); ++i) {
        if (!w.framePumps[i]) continue;
        auto pump = w.framePumps[i];  // a pump may replace or empty its own slot
        EngineAccess::SafeCall(nullptr, FramePumpName(FramePump(i)), pump);
    }
}

void RunRenderHooks(detail::World& w) {
    w.inRenderPass = true;
    const size_t n = w.renderHooks.size();
    for (size_t i = 0; i < n && i < w.renderHooks.size(); ++i)
        if (w.renderHooks[i].first != 0) EngineAccess::SafeCall(nullptr, "render hook", w.renderHooks[i].second);
    w.inRenderPass = false;
    if (w.renderHooksMarked) {
        std::erase_if(w.renderHooks, [](auto& p) { return p.first == 0; });
        w.renderHooksMarked = false;
    }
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
        RunPhase(detail::kFixedUpdaters, "FixedUpdate", [](MonoBehaviour* b) { b->FixedUpdate(); });
        c.inFixed = false;
    }

    EngineLoop::StartPass();
    RunPhase(detail::kUpdaters, "Update", [](MonoBehaviour* b) { b->Update(); });
    EngineAccess::RunRoutines(false);
    RunPhase(detail::kLateUpdaters, "LateUpdate", [](MonoBehaviour* b) { b->LateUpdate(); });
    RunFramePumps(w);
    RunRenderHooks(w);

    EngineAccess::RunRoutines(true);
    RunPendingDestroys();
    EngineAccess::RunSceneOperations();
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

void Engine::SetFramePump(FramePump pump, std::function<void()> fn) {
    TheWorld().framePumps.at(size_t(pump)) = std::move(fn);
}

bool Engine::HasFramePump(FramePump pump) { return static_cast<bool>(TheWorld().framePumps.at(size_t(pump))); }

int Engine::AddRenderHook(std::function<void()> fn) {
    auto& w = TheWorld();
    w.renderHooks.emplace_back(w.nextCallbackId, std::move(fn));
    return w.nextCallbackId++;
}

void Engine::RemoveRenderHook(int id) {
    auto& w = TheWorld();
    if (!w.inRenderPass) {
        std::erase_if(w.renderHooks, [id](auto& p) { return p.first == id; });
        return;
    }
    // The pass may be inside this very hook: it stays in place, unrun, until the pass ends.
    for (auto& p : w.renderHooks)
        if (p.first == id) {
            p.first = 0;
            w.renderHooksMarked = true;
        }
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
    auto roots = s.roots_.takeAll();
    for (auto& r : roots) {
        std::vector<GameObject*> subtree;
        CollectSubtree(r.get(), subtree);
        for (GameObject* g : subtree) {
            for (auto& c : g->components()) {
                Dying(c.get()) = true;
                MarkDestroyed(c.get());
            }
            Dying(g) = true;
            MarkDestroyed(g);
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
    for (auto& list : w.lists) list.Clear();
    for (auto& p : w.pendingDestroy)
        if (p.object) EngineAccess::PendingSlot(p.object) = UINT32_MAX;
    w.pendingDestroy.clear();
    w.quitCallbacks.clear();
    for (auto& pump : w.framePumps) pump = nullptr;
    if (w.inRenderPass) {
        for (auto& p : w.renderHooks) p.first = 0;  // a hook that resets is still running
        w.renderHooksMarked = true;
    } else {
        w.renderHooks.clear();
    }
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
