#pragma once
// Base of every engine object (game objects and components). Objects are owned by the scene
// graph; code observes them through Ref<T>, a weak handle that tests false once the object has
// been destroyed. Windows, managers and scripts keep references to objects that other code may
// destroy at any time, and check them against null before each use: a destroyed component
// therefore compares equal to null, and such a check is all the caller needs.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and its handles; cleared when the object is destroyed.
struct Life {
    std::atomic<Object*> object;
    explicit Life(Object* o) : object(o) {}
};
}  // namespace detail

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int64_t GetInstanceID() const { return id_; }

    // True once the object was destroyed (its handles test false from then on).
    bool destroyed() const { return destroyed_; }
    // True while the object is being torn down (its OnDisable/OnDestroy are running).
    bool destroyPending() const { return destroyPending_; }

    // True once Destroy() was called on it; scene searches skip such objects.
    bool destroyScheduled() const { return destroyScheduled_; }

    // Registered class name (components override it through ENGINE_COMPONENT).
    virtual const char* GetTypeName() const { return "Object"; }

    // The block the object's handles share, made with the first handle (most objects never get
    // one). Handles are made on the main thread, like everything else that touches objects.
    const std::shared_ptr<detail::Life>& life() const {
        if (!life_) life_ = std::make_shared<detail::Life>(destroyed_ ? nullptr : const_cast<Object*>(this));
        return life_;
    }
    // The block when a handle made one, else null: an object without one has no handles (and
    // nothing keyed by them, such as routines), and asking must not make one.
    const detail::Life* lifeIfAny() const { return life_.get(); }

protected:
    // Clears every handle; called when the object is torn down.
    void MarkDestroyed();

private:
    friend class Engine;
    friend class GameObject;
    friend struct EngineAccess;
    std::string name_;
    int64_t id_;
    bool destroyed_ = false;
    bool destroyPending_ = false;
    bool destroyScheduled_ = false;
    uint32_t pendingSlot_ = UINT32_MAX;  // entry in the engine's Destroy queue, if any
    mutable std::shared_ptr<detail::Life> life_;
};

// Weak handle to an engine object. Tests false (and get() is null) once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!life_ || life_->object.load(std::memory_order_acquire) == nullptr) return nullptr;
        return ptr_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Identity of the referenced object, even once destroyed.
    const void* identity() const { return life_.get(); }
    void reset() { life_.reset(); ptr_ = nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
