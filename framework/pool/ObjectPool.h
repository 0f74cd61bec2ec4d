#pragma once
// A stack of reusable objects. The pool owns every object it creates; Get lends one out and
// Release takes it back. Objects live in blocks that the pool allocates as it grows (each block
// twice the last), so a release allocates nothing: the pool finds the object's slot from its
// address among its few blocks, without touching the object first. Release refuses, with an
// error and the pool unchanged, an object that is not lent out: one the pool never made (a null
// pointer included) and one already released (A, B, A as well as A, A). No object is ever lent
// out twice and countActive never goes negative.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include "framework/logging/MJDebug.h"

namespace framework {

template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
    ~ObjectPool() {
        for (auto& b : blocks_)
            for (size_t i = 0; i < b.used; ++i) b.slots[i].value.~T();
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T* Get() {
        Slot* slot;
        if (!m_Stack.empty()) {
            slot = m_Stack.back();
            m_Stack.pop_back();
        } else {
            slot = Create();
        }
        slot->lent = true;
        if (m_ActionOnGet) m_ActionOnGet(slot->value);
        return &slot->value;
    }

    // False (with an error logged) when the element is not lent out by this pool.
    bool Release(T* element) {
        Slot* slot = Find(element);
        if (!slot) {
            MJDebug::LogError("Internal error. Trying to release an object that does not come from this pool.");
            return false;
        }
        if (!slot->lent) {
            MJDebug::LogError("Internal error. Trying to destroy object that is already released to pool.");
            return false;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(slot->value);
        m_Stack.push_back(slot);  // no allocation once the stack has grown to countAll
        slot->lent = false;
        return true;
    }

    int countAll() const { return countAll_; }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return countAll_ - countInactive(); }

private:
    struct Slot {
        union {
            T value;  // first: &value is the slot's address
        };
        bool lent = false;
        Slot() {}  // value is built by Create
        ~Slot() {}
    };
    struct Block {
        std::unique_ptr<Slot[]> slots;
        size_t capacity = 0;
        size_t used = 0;  // slots whose value was built
    };

    Slot* Create() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
            size_t capacity = blocks_.empty() ? 8 : blocks_.back().capacity * 2;
            blocks_.push_back({std::make_unique<Slot[]>(capacity), capacity, 0});
            m_Stack.reserve(static_cast<size_t>(countAll_) + capacity);
        }
        Block& b = blocks_.back();
        Slot* slot = &b.slots[b.used];
        new (&slot->value) T();
        ++b.used;
        ++countAll_;
        return slot;
    }

    // The slot of an element built by this pool, compared by address only.
    Slot* Find(const T* element) const {
        const auto addr = reinterpret_cast<uintptr_t>(element);
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            const auto base = reinterpret_cast<uintptr_t>(it->slots.get());
            if (addr < base || addr >= base + it->used * sizeof(Slot)) continue;
            if ((addr - base) % sizeof(Slot) != 0) return nullptr;  // inside an element
            return &it->slots[(addr - base) / sizeof(Slot)];
        }
        return nullptr;
    }

    std::vector<Slot*> m_Stack;  // idle elements, the last released on top
    std::vector<Block> blocks_;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int countAll_ = 0;
};

// Pools of cleared containers, one per element type, for the whole process.
template <class T>
class ListPool {
public:
    static std::vector<T>* Get() { return Pool().Get(); }
    static bool Release(std::vector<T>* toRelease) { return Pool().Release(toRelease); }
    static ObjectPool<std::vector<T>>& Pool() {
        static ObjectPool<std::vector<T>> s_ListPool(nullptr, [](std::vector<T>& l) { l.clear(); });
        return s_ListPool;
    }
};

template <class T>
class HashSetPool {
public:
    static std::unordered_set<T>* Get() { return Pool().Get(); }
    static bool Release(std::unordered_set<T>* toRelease) { return Pool().Release(toRelease); }
    static ObjectPool<std::unordered_set<T>>& Pool() {
        static ObjectPool<std::unordered_set<T>> s_ListPool(nullptr, [](std::unordered_set<T>& s) { s.clear(); });
        return s_ListPool;
    }
};

}  // namespace framework
