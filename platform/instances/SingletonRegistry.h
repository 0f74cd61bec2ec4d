#pragma once
// Plain single instances with creation, per-frame and destruction hooks, driven by the engine.
// An instance is made by CreateSingleton<T>(group, args...): T is default-constructed, registered,
// then its OnCreate(args...) runs (when T has one). Every frame the registry calls OnUpdate of
// each live instance in creation order; an instance created during a frame is first updated in
// the next one. DestroySingleton<T>, DestroyGroup and Destroy call OnDestroy (newest first for
// several) and stop the routines the instance started. Groups let one side of the app tear its
// own instances down and leave the others'. Main thread only.
//
// Routines: ISingleton::StartCoroutine runs a routine on the engine's runner; it stops when its
// instance is destroyed. The registry lives on one persistent object, made again when a scene
// change or a Destroy took it.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class MonoBehaviour;

class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void OnUpdate() {}
    virtual void OnDestroy() {}

    // A routine that stops with this instance. Empty when the instance is not registered.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& handle);
    void StopAllCoroutines();

private:
    friend class SingletonRegistry;
    Ref<MonoBehaviour> routines_;
};

class SingletonRegistry {
public:
    // Idempotent; the registry answers nothing before it.
    static void Initialize();
    static bool Initialized();

    // Throws std::logic_error before Initialize or when a T lives already. An OnCreate that
    // throws leaves nothing registered and reaches the caller.
    template <class T, class... Args>
    static T* CreateSingleton(std::string_view group, Args&&... args) {
        static_assert(std::is_base_of_v<ISingleton, T>);
        auto owned = std::make_unique<T>();
        T* p = owned.get();
        Register(std::type_index(typeid(T)), group, std::move(owned));
        try {
            if constexpr (requires { p->OnCreate(std::forward<Args>(args)...); }) p->OnCreate(std::forward<Args>(args)...);
        } catch (...) {
            Unregister(std::type_index(typeid(T)));
            throw;
        }
        return p;
    }
    template <class T>
    static T* GetSingleton() {
        return static_cast<T*>(Find(std::type_index(typeid(T))));
    }
    template <class T>
    static bool Contains() {
        return Find(std::type_index(typeid(T))) != nullptr;
    }
    // False when there was no T.
    template <class T>
    static bool DestroySingleton() {
        return DestroyOne(std::type_index(typeid(T)));
    }
    // Every instance of the group, newest first.
    static void DestroyGroup(std::string_view group);
    // Every instance, newest first; the registry must be initialised again.
    static void Destroy();

    static size_t Count();
    static size_t CountInGroup(std::string_view group);

    // One frame of OnUpdate calls (the registry's behaviour calls it; public for tests).
    static void UpdateAll();

private:
    struct Entry {
        std::type_index type;
        std::string group;
        std::unique_ptr<ISingleton> instance;  // null once destroyed, until compaction
    };
    static void Register(std::type_index type, std::string_view group, std::unique_ptr<ISingleton> instance);
    static void Unregister(std::type_index type);
    static ISingleton* Find(std::type_index type);
    static bool DestroyOne(std::type_index type);
    static void DestroyAt(size_t index);
    static void Compact();
    static void EnsureDriver();
};

}  // namespace engine
