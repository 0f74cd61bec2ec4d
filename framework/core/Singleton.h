#pragma once
// One plain object per class, created on first read under a lock. The instance is shared: a
// caller that holds it keeps it alive after Destory clears the slot, and the next read creates a
// fresh one. Safe to read from any thread. The slot is never destroyed: an instance still held
// at exit is not torn down by static destructors (in whatever order they run), only by
// Destory or an engine reset.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/core/Engine.h"

namespace framework {

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static std::shared_ptr<T> Instance() {
        auto p = Slot().load(std::memory_order_acquire);
        if (p) return p;
        std::lock_guard lock(SyncLock());
        p = Slot().load(std::memory_order_acquire);
        if (!p) {
            p = std::make_shared<T>();
            Slot().store(p, std::memory_order_release);
        }
        return p;
    }

    // The setter: stores the given object as the instance.
    static void SetInstance(std::shared_ptr<T> instance) {
        SyncLock();  // registers the reset hook
        Slot().store(std::move(instance), std::memory_order_release);
    }

    // Clears the slot; the object itself lives on while someone holds it.
    // The spelling of Destory is part of the scripts' interface; keep it.
    virtual void Destory() { Slot().store(nullptr, std::memory_order_release); }
    // The spelling of DestorySingle is part of the scripts' interface; keep it.
    static void DestorySingle() { Slot().store(nullptr, std::memory_order_release); }

    static bool HasInstance() { return Slot().load(std::memory_order_acquire) != nullptr; }

private:
    static std::mutex& SyncLock() {
        static std::mutex m;
        static const bool hooked = (engine::Engine::AddResetHook([] { DestorySingle(); }), true);
        (void)hooked;
        return m;
    }
    static std::atomic<std::shared_ptr<T>>& Slot() {
        static auto& slot = *new std::atomic<std::shared_ptr<T>>();
        return slot;
    }
};

}  // namespace framework
