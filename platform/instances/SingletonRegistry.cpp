/*
 * Owns the single instances in parallel vectors, in creation order, with a map from type to index.
 * A persistent driver object calls UpdateAll every frame, and an instance that starts routines
 * gets its own component on that object. Hooks may create and destroy singletons while a pass
 * walks the vectors, so destruction only empties a slot, and Compact closes the gaps once no pass
 * or destruction hook is running.
 */
#include "platform/instances/SingletonRegistry.h"

#include <exception>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {
namespace {

// Carries the routines of one instance, so that they stop together when it goes.
class SingletonRoutines final : public MonoBehaviour {
    ENGINE_COMPONENT(SingletonRoutines, "SingletonRoutines")
};

class SingletonRegistryDriver final : public MonoBehaviour {
    ENGINE_COMPONENT(SingletonRegistryDriver, "SingletonRegistryDriver")
public:
    void Update() override { SingletonRegistry::UpdateAll(); }
};

struct State {
    bool initialized = false;
    // Depth of UpdateAll calls in progress; while it is nonzero, slots stay put and destroyed
    // instances wait in the graveyard.
    int updating = 0;
    int destroying = 0;  // entries keep their places while a destruction hook runs
    size_t dead = 0;
    std::vector<std::unique_ptr<ISingleton>> graveyard;  // destroyed during a pass, freed after it
    Ref<GameObject> driver;
};

// Declared ahead because DropAllSilently uses S(), and S() registers a hook that calls
// DropAllSilently.
State& S();

// Index i means the same singleton in types, groups and instances, so the three grow and shrink
// together. A null instance marks a dead slot, and byType holds live types only.
struct Table {
    std::vector<std::type_index> types;
    std::vector<std::string> groups;
    std::vector<std::unique_ptr<ISingleton>> instances;
    std::unordered_map<std::type_index, size_t> byType;
};
Table& T() {
    static Table t;
    return t;
}

// Frees the instances without calling OnDestroy; their C++ destructors still run.
void DropAllSilently() {
    Table& t = T();
    t.types.clear();
    t.groups.clear();
    t.instances.clear();
    t.byType.clear();
    S().graveyard.clear();
    S().dead = 0;
    S().initialized = false;
    S().driver = nullptr;
}

State& S() {
    static State s;
    // The engine's objects are gone by then: the hooks would meet dead objects.
    static const bool hooked = (Engine::AddResetHook([] { DropAllSilently(); }), true);
    (void)hooked;
    return s;
}

}  // namespace

Coroutine ISingleton::StartCoroutine(Routine routine) {
    // The first routine gives the instance its own component, so StopAllCoroutines reaches its
    // routines and no others. The reference reads as empty once the driver object was destroyed,
    // and the next start adds a new component.
    if (!routines_) {
        if (!SingletonRegistry::Initialized()) return {};
        SingletonRegistry::Initialize();  // the driver object again, if something destroyed it
        GameObject* driver = S().driver.get();
        if (!driver) return {};
        routines_ = Ref<MonoBehaviour>(driver->AddComponent<SingletonRoutines>());
    }
    return routines_->StartCoroutine(std::move(routine));
}

void ISingleton::StopCoroutine(const Coroutine& handle) {
    if (auto* r = routines_.get()) r->StopCoroutine(handle);
}

void ISingleton::StopAllCoroutines() {
    if (auto* r = routines_.get()) r->StopAllCoroutines();
}

void SingletonRegistry::Initialize() {
    S().initialized = true;
    EnsureDriver();
}

bool SingletonRegistry::Initialized() { return S().initialized; }

void SingletonRegistry::EnsureDriver() {
    State& s = S();
    if (s.driver) return;
    auto* go = GameObject::Create("[SingletonRegistry]");
    go->AddComponent<SingletonRegistryDriver>();
    DontDestroyOnLoad(go);
    s.driver = Ref<GameObject>(go);
}

void SingletonRegistry::Register(std::type_index type, std::string_view group, std::unique_ptr<ISingleton> instance) {
    if (!S().initialized) throw std::logic_error("SingletonRegistry is not initialized");
    Table& t = T();
    if (t.byType.count(type)) throw std::logic_error(std::string("Singleton already exists: ") + type.name());
    EnsureDriver();
    t.byType.emplace(type, t.instances.size());
    t.types.push_back(type);
    t.groups.emplace_back(group);
    t.instances.push_back(std::move(instance));
}

// Takes back a registration whose OnCreate threw. OnDestroy is not called, since creation never
// finished.
void SingletonRegistry::Unregister(std::type_index type) {
    Table& t = T();
    auto it = t.byType.find(type);
    if (it == t.byType.end()) return;
    const size_t i = it->second;
    t.byType.erase(it);
    std::unique_ptr<ISingleton> gone = std::move(t.instances[i]);
    gone->StopAllCoroutines();
    if (auto* r = gone->routines_.get()) engine::Destroy(r);
    ++S().dead;
    Compact();
}

ISingleton* SingletonRegistry::Find(std::type_index type) {
    Table& t = T();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : t.instances[it->second].get();
}

void SingletonRegistry::DestroyAt(size_t i) {
    Table& t = T();
    ISingleton* inst = t.instances[i].get();
    if (!inst) return;
    // Out of the map before the hook runs, so inside OnDestroy, Find no longer returns this
    // instance and a new one of the same type can register.
    t.byType.erase(t.types[i]);
    inst->StopAllCoroutines();
    ++S().destroying;
    try {
        inst->OnDestroy();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Singleton destruction failed: ") + e.what());
    }
    --S().destroying;
    // Indexed afresh, since singletons created by OnDestroy may have made the vector reallocate.
    std::unique_ptr<ISingleton> gone = std::move(t.instances[i]);
    if (auto* r = gone->routines_.get()) engine::Destroy(r);
    ++S().dead;
    if (S().updating) {
        S().graveyard.push_back(std::move(gone));  // its OnUpdate may be on the stack
    }
}

bool SingletonRegistry::DestroyOne(std::type_index type) {
    Table& t = T();
    auto it = t.byType.find(type);
    if (it == t.byType.end()) return false;
    DestroyAt(it->second);
    Compact();
    return true;
}

void SingletonRegistry::DestroyGroup(std::string_view group) {
    Table& t = T();
    for (size_t i = t.instances.size(); i-- > 0;) {
        if (i < t.instances.size() && t.instances[i] && t.groups[i] == group) DestroyAt(i);
    }
    Compact();
}

void SingletonRegistry::Destroy() {
    Table& t = T();
    for (size_t i = t.instances.size(); i-- > 0;) {
        if (i < t.instances.size() && t.instances[i]) DestroyAt(i);
    }
    Compact();
    S().initialized = false;
}

size_t SingletonRegistry::Count() { return T().byType.size(); }

size_t SingletonRegistry::CountInGroup(std::string_view group) {
    Table& t = T();
    size_t n = 0;
    for (size_t i = 0; i < t.instances.size(); ++i)
        if (t.instances[i] && t.groups[i] == group) ++n;
    return n;
}

// Slides live entries down over the empty slots, keeping creation order and pointing byType at the
// new places. With slots A, null, C, A stays at 0, C moves from 2 to 1, and the vectors are cut to
// two entries.
void SingletonRegistry::Compact() {
    State& s = S();
    if (s.updating || s.destroying || s.dead == 0) return;
    Table& t = T();
    size_t out = 0;
    for (size_t i = 0; i < t.instances.size(); ++i) {
        if (!t.instances[i]) continue;
        if (out != i) {
            t.instances[out] = std::move(t.instances[i]);
            t.types[out] = t.types[i];
            t.groups[out] = std::move(t.groups[i]);
            t.byType[t.types[out]] = out;
        }
        ++out;
    }
    t.instances.resize(out);
    // type_index has no default constructor, which resize would need, so the tail is erased
    // instead.
    t.types.erase(t.types.begin() + static_cast<std::ptrdiff_t>(out), t.types.end());
    t.groups.resize(out);
    s.dead = 0;
}

void SingletonRegistry::UpdateAll() {
    State& s = S();
    Table& t = T();
    ++s.updating;
    const size_t n = t.instances.size();  // those created during the pass wait for the next
    for (size_t i = 0; i < n && i < t.instances.size(); ++i) {
        ISingleton* inst = t.instances[i].get();
        // Emptied earlier, for instance by another singleton's OnUpdate in this pass.
        if (!inst) continue;
        try {
            inst->OnUpdate();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Singleton update failed: ") + e.what());
        }
    }
    // Only the outermost pass frees the graveyard: during a nested one, an outer OnUpdate may
    // still be running on a destroyed instance.
    if (--s.updating == 0) {
        s.graveyard.clear();
        Compact();
    }
}

}  // namespace engine
