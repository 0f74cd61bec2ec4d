#pragma once
// One engine component per class. Instance finds an active T in the loaded scenes or creates one
// on a persistent object named "<type name>_(singleton)"; it answers null once the application
// quits. Only the main thread may create: other threads (the socket threads) read the published
// pointer once the instance exists. A subclass that handles OnDestroy calls the base first.
#include <atomic>
#include <cassert>
#include <mutex>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"

namespace framework {

template <class T>
class MonoSingleton : public engine::MonoBehaviour {
public:
    static T* Instance() {
        if (applicationIsQuitting.load(std::memory_order_acquire) || engine::Application::isQuitting())
            return nullptr;
        if (!engine::Engine::IsMainThread()) return s_published.load(std::memory_order_acquire);
        std::lock_guard lock(Lock());
        if (!_instance) Store(engine::FindObjectOfType<T>());
        if (!_instance) {
            auto* go = engine::GameObject::Create(std::string(engine::TypeName<T>()) + "_(singleton)");
            T* created = go->AddComponent<T>();
            Store(created);
            _transform = go->transform();
            engine::DontDestroyOnLoad(go);
        }
        return _instance.get();
    }

    // The current instance without searching or creating (null when there is none).
    static T* GetInstance() {
        if (!engine::Engine::IsMainThread()) return s_published.load(std::memory_order_acquire);
        return _instance.get();
    }

    static engine::Transform* TF() { return _transform.get(); }

    // The spelling of DestorySingle is part of the scripts' interface; keep it.
    static void DestorySingle() {
        if (T* inst = _instance.get()) {
            engine::Destroy(inst->gameObject());
            Store(nullptr);
        }
    }

    // The spelling of Destory is part of the scripts' interface; keep it.
    virtual void Destory() {
        if (T* inst = _instance.get()) engine::Destroy(inst->gameObject());
    }

    void OnApplicationQuit() override { applicationIsQuitting.store(true, std::memory_order_release); }

    // Clears the slot only when it still holds this instance: an old instance whose destruction
    // lands after a newer one took the slot (DestorySingle, then Instance) must not clear it.
    void OnDestroy() override {
        if (s_published.load(std::memory_order_acquire) == static_cast<T*>(this)) Store(nullptr);
    }

protected:
    MonoSingleton() = default;

private:
    static void Store(T* p) {
        _instance = engine::Ref<T>(p);
        s_published.store(p, std::memory_order_release);
    }

    static std::recursive_mutex& Lock() {
        static std::recursive_mutex m;
        static const bool hooked = (engine::Engine::AddResetHook([] {
                                        Store(nullptr);
                                        _transform.reset();
                                        applicationIsQuitting.store(false);
                                    }),
                                    true);
        (void)hooked;
        return m;
    }

    static inline engine::Ref<T> _instance;
    static inline std::atomic<T*> s_published{nullptr};
    static inline engine::Ref<engine::Transform> _transform;
    static inline std::atomic<bool> applicationIsQuitting{false};
};

// Adds components to the one persistent "Launcher" object.
class SceneObjectAdder : public engine::MonoBehaviour {
    ENGINE_COMPONENT(SceneObjectAdder, "SceneObjectAdder")
public:
    static engine::GameObject* dontDestroyRoot();

    template <class T>
    static T* AddDontDestroyObj() {
        engine::GameObject* root = EnsureRoot();
        if (T* existing = root->GetComponent<T>()) return existing;
        return root->AddComponent<T>();
    }

private:
    static engine::GameObject* EnsureRoot();
};

}  // namespace framework
