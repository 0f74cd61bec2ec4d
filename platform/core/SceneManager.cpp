/*
 * Loads, unloads and switches scenes, mostly through a queue of operations. The async calls only
 * check their argument and enqueue; RunSceneOperations later takes operations from the front and
 * carries them out, running builders and raising the scene events on the way. LoadSceneImmediate
 * skips the queue and does the same work inside the call. Callbacks can re-enter nearly all of
 * this, so replaced scenes are parked in a retired list until the outermost operation ends, and
 * pointers are checked with IsLoaded after callbacks have run.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Debug.h"
#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Guard.h"

namespace engine {

using detail::TheWorld;

namespace detail {

// One object serves both as the queue entry and as the state behind the AsyncOperation given to
// the caller, so progress written here is what the caller reads.
struct SceneOperationState : AsyncOperation::State {
    bool unload = false;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    int handle = 0;  // the scene an unload is for
};

}  // namespace detail

std::unique_ptr<Scene> EngineAccess::NewScene(const std::string& name, int handle) {
    auto s = std::make_unique<Scene>(name);
    s->handle_ = handle;
    return s;
}

void EngineAccess::MarkUnloaded(Scene& s) { s.loaded_ = false; }

namespace {

using Operation = std::shared_ptr<detail::SceneOperationState>;

detail::SceneState& State() { return TheWorld().sceneState; }

// Calls the callbacks registered when the event is raised; one removed by an earlier callback is
// skipped. Ids ascend along a list, so each is found by binary search.
template <class List, class... A>
void Raise(List& list, const char* what, A&... args) {
    // Callbacks may change the list, so the ids are copied first and each is looked up again. With
    // ids 3, 5 and 8, if 3 removes 5 and adds 9, then 8 still runs, 5 is skipped and 9 waits for
    // the next event.
    std::vector<int> ids;
    ids.reserve(list.size());
    for (auto& entry : list) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = std::lower_bound(list.begin(), list.end(), id, [](const auto& e, int v) { return e.first < v; });
        if (it == list.end() || it->first != id) continue;
        auto fn = it->second;  // a callback may remove itself
        EngineAccess::SafeCall(nullptr, what, [&] { fn(args...); });
    }
}

template <class List, class F>
int Register(List& list, F&& fn) {
    auto& w = TheWorld();
    // The three event lists share one counter that only grows, so appending keeps each list sorted
    // by id, which the binary search in Raise needs.
    list.emplace_back(w.nextCallbackId, std::forward<F>(fn));
    return w.nextCallbackId++;
}

template <class List>
void Unregister(List& list, int id) {
    std::erase_if(list, [id](const auto& e) { return e.first == id; });
}

// Compares addresses without reading through s, so it can be asked about a scene that may be gone.
// The persistent scene is not in this list and gives false.
bool IsLoaded(const Scene* s) {
    auto& scenes = TheWorld().scenes;
    return s && std::any_of(scenes.begin(), scenes.end(), [s](const auto& u) { return u.get() == s; });
}

// Counts nested operations. A load started from a callback of another load raises the count to 2,
// and its end frees nothing; the scenes retired by both go when the outer one ends.
class CarryingOut {
public:
    CarryingOut() { ++State().carryingOut; }
    ~CarryingOut() {
        auto& st = State();
        if (--st.carryingOut > 0) return;
        // Moved to a local first, so the shared list is already empty when the scenes are
        // destroyed at the end of this scope.
        auto retired = std::move(st.retired);
        st.retired.clear();
    }
    CarryingOut(const CarryingOut&) = delete;
    CarryingOut& operator=(const CarryingOut&) = delete;
};

// Destroys a scene's objects with their callbacks; what those callbacks placed in the scene
// meanwhile goes without them.
void DestroyObjectsOf(Scene& s) {
    // A root's OnDestroy may destroy a later root at once: the scope keeps its memory until the
    // loop is over, and the loop skips what is already gone.
    EngineAccess::CallbackScope scope;
    for (GameObject* root : s.GetRootGameObjects())
        if (!root->destroyed()) EngineAccess::DestroyGameObjectNow(root);
    EngineAccess::FreeSceneSilently(s);
    // Comes last, so isLoaded still answers true while the objects' destroy callbacks run.
    EngineAccess::MarkUnloaded(s);
}

void CarryOutLoad(const std::string& name, LoadSceneMode mode) {
    CarryingOut guard;
    auto& w = TheWorld();
    auto& st = State();
    auto it = st.builders.find(name);
    // Taken by copy before any callback runs, since a callback may register scenes or clear the
    // table. A name without a builder gives an empty scene.
    SceneManager::Builder builder = it != st.builders.end() ? it->second : nullptr;
    Scene* previous = IsLoaded(w.active) ? w.active : nullptr;
    auto fresh = EngineAccess::NewScene(name, st.nextHandle++);
    Scene* scene = fresh.get();
    std::vector<Scene*> replaced;
    if (mode == LoadSceneMode::Single) {
        for (auto& s : w.scenes) replaced.push_back(s.get());
        // Only ownership moves, so the raw pointers in replaced, and previous, stay valid until
        // the guard lets the retired scenes go.
        std::move(w.scenes.begin(), w.scenes.end(), std::back_inserter(st.retired));
        w.scenes.clear();
    }
    w.scenes.push_back(std::move(fresh));
    w.active = scene;  // objects made from here on land in the new scene
    // Two loops, so the objects of every replaced scene are gone before the first sceneUnloaded
    // callback runs.
    for (Scene* s : replaced) DestroyObjectsOf(*s);
    for (Scene* s : replaced) Raise(st.unloaded, "sceneUnloaded", *s);
    if (builder) EngineAccess::SafeCall(nullptr, "scene builder", [&] { builder(*scene); });
    // An additive load makes its scene active only while the builder runs, then hands the role
    // back without an event. If the builder chose another active scene, that choice stands.
    if (mode == LoadSceneMode::Additive && IsLoaded(previous)) {
        if (w.active == scene) w.active = previous;
    } else if (w.active == scene) {
        Raise(st.activeChanged, "activeSceneChanged", previous, *scene);
    }
    Raise(st.loaded, "sceneLoaded", *scene, mode);
}

void CarryOutUnload(int handle) {
    auto& w = TheWorld();
    auto& st = State();
    auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [handle](const auto& s) { return s->handle() == handle; });
    if (it == w.scenes.end()) return;  // already gone with an earlier operation
    GUARD_OR_RETURN(Debug::LogError, w.scenes.size() != 1, "UnloadSceneAsync", "'" + (*it)->name() + "' is the only loaded scene and stays loaded");
    CarryingOut guard;
    Scene* scene = it->get();
    // The scene leaves the list before its objects are destroyed, so IsLoaded is already false for
    // it in their callbacks. The size check above guarantees that another scene remains to become
    // active.
    st.retired.push_back(std::move(*it));
    w.scenes.erase(it);
    bool wasActive = w.active == scene;
    if (wasActive) w.active = w.scenes.front().get();
    DestroyObjectsOf(*scene);
    Raise(st.unloaded, "sceneUnloaded", *scene);
    // Checked again because the callbacks may have unloaded the new active scene too.
    if (wasActive && IsLoaded(w.active)) Raise(st.activeChanged, "activeSceneChanged", scene, *w.active);
}

Operation Enqueue(Operation op) {
    State().operations.push_back(op);
    return op;
}

bool CheckRegistered(const std::string& name) {
    if (SceneManager::HasScene(name)) return true;
    Debug::LogError("Scene load refused: no scene is registered under the name '" + name + "'");
    return false;
}

}  // namespace

void EngineAccess::RunSceneOperations() {
    auto& ops = State().operations;
    // Operations queued by the callbacks below wait for the next frame.
    for (size_t n = ops.size(); n > 0 && !ops.empty(); --n) {
        // A copy of the pointer, which keeps the operation alive after it is popped.
        Operation op = ops.front();
        if (!op->unload) {
            op->progress = 0.9f;
            // The operation stays at the front with progress 0.9 and is tried again on the next
            // call. An unload queued behind it waits as well.
            if (!op->allowSceneActivation) return;  // holds back the operations behind it
        }
        // Popped before it is carried out, because callbacks may append to the queue or clear it.
        ops.pop_front();
        if (op->unload)
            CarryOutUnload(op->handle);
        else
            CarryOutLoad(op->name, op->mode);
        op->progress = 1.0f;
        // Set after the scene callbacks have returned, so whoever sees done also sees their
        // effects.
        op->done = true;
    }
}

void EngineAccess::FreeAllScenes() {
    auto& w = TheWorld();
    for (auto& s : w.scenes) FreeSceneSilently(*s);
    if (w.persistent) FreeSceneSilently(*w.persistent);
    w.scenes.clear();
    w.active = nullptr;
    w.persistent.reset();
    // Handles stay unique over resets; scenes retired by a running operation stay until it ends.
    auto& st = State();
    st.builders.clear();
    st.operations.clear();
    st.loaded.clear();
    st.unloaded.clear();
    st.activeChanged.clear();
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder, and a load already queued uses the one
    // present when it is carried out.
    State().builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return State().builders.count(name) != 0; }

// True means the load was accepted and queued; the old scenes are still there on return.
bool SceneManager::LoadScene(const std::string& name) { return LoadSceneAsync(name).valid(); }

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!CheckRegistered(name)) return {};
    auto op = std::make_shared<detail::SceneOperationState>();
    op->name = name;
    op->mode = mode;
    return AsyncOperation(Enqueue(std::move(op)));
}

AsyncOperation SceneManager::UnloadSceneAsync(const std::string& name) {
    if (Scene* s = GetSceneByName(name)) return UnloadSceneAsync(*s);
    Debug::LogError("UnloadSceneAsync: no loaded scene is named '" + name + "'");
    return {};
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene& scene) {
    GUARD_OR_RETURN(Debug::LogError, IsLoaded(&scene), "UnloadSceneAsync", "'" + scene.name() + "' is not a loaded scene that can be unloaded", {});
    auto op = std::make_shared<detail::SceneOperationState>();
    op->unload = true;
    op->name = scene.name();
    // The unload is bound to the handle, so a scene loaded later under the same name is not hit by
    // it.
    op->handle = scene.handle();
    return AsyncOperation(Enqueue(std::move(op)));
}

bool SceneManager::LoadSceneImmediate(const std::string& name, LoadSceneMode mode) {
    if (!CheckRegistered(name)) return false;
    // Runs ahead of operations still queued, and its callbacks have finished when the call
    // returns.
    CarryOutLoad(name, mode);
    return true;
}

Scene& SceneManager::GetActiveScene() {
    auto& w = TheWorld();
    if (!w.active) {
        // With no scene loaded, one is made on demand, so the returned reference always has a
        // scene behind it.
        if (w.scenes.empty()) w.scenes.push_back(EngineAccess::NewScene("Untitled", State().nextHandle++));
        w.active = w.scenes.front().get();
    }
    return *w.active;
}

bool SceneManager::SetActiveScene(Scene& scene) {
    auto& w = TheWorld();
    GUARD_OR_RETURN(Debug::LogError, IsLoaded(&scene), "SetActiveScene", "'" + scene.name() + "' is not a loaded scene that can be active", false);
    if (w.active == &scene) return true;
    Scene* previous = w.active;
    // Switched before the event, so callbacks that ask for the active scene get the new one.
    w.active = &scene;
    Raise(State().activeChanged, "activeSceneChanged", previous, scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    // When several loaded scenes share a name, the one earliest in the list is returned.
    for (auto& s : TheWorld().scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

size_t SceneManager::sceneCount() { return TheWorld().scenes.size(); }

Scene& SceneManager::DontDestroyScene() {
    auto& w = TheWorld();
    if (!w.persistent) w.persistent = EngineAccess::NewScene("DontDestroyOnLoad", State().nextHandle++);
    return *w.persistent;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    auto& w = TheWorld();
    std::vector<Scene*> out;
    // Asked first because it may create a scene and set the active one, which the loop then skips.
    // With A, B and C loaded and B active, the result is B, A, C, then the persistent scene if it
    // exists.
    out.push_back(&GetActiveScene());
    for (auto& s : w.scenes)
        if (s.get() != w.active) out.push_back(s.get());
    if (w.persistent) out.push_back(w.persistent.get());
    return out;
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> cb) {
    return Register(State().loaded, std::move(cb));
}
void SceneManager::RemoveSceneLoaded(int id) { Unregister(State().loaded, id); }

int SceneManager::AddSceneUnloaded(std::function<void(Scene&)> cb) { return Register(State().unloaded, std::move(cb)); }
void SceneManager::RemoveSceneUnloaded(int id) { Unregister(State().unloaded, id); }

int SceneManager::AddActiveSceneChanged(std::function<void(Scene*, Scene&)> cb) {
    return Register(State().activeChanged, std::move(cb));
}
void SceneManager::RemoveActiveSceneChanged(int id) { Unregister(State().activeChanged, id); }

}  // namespace engine
