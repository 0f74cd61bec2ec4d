#pragma once
// A stack of reusable objects. The pool owns every object it creates; Get lends one out and
// Release takes it back. Releasing an object that is already idle logs an error and changes
// nothing, so no object is ever lent out twice (the idle set catches A, B, A, not only A, A).
#include <functional>
#include <memory>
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

    T* Get() {
        T* element;
        if (!m_Stack.empty()) {
            element = m_Stack.back();
            m_Stack.pop_back();
            idle_.erase(element);
        } else {
            owned_.push_back(std::make_unique<T>());
            element = owned_.back().get();
            ++countAll_;
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    void Release(T* element) {
        if (!element) return;
        if (idle_.count(element)) {
            MJDebug::LogError("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(element);
        idle_.insert(element);
    }

    int countAll() const { return countAll_; }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return countAll_ - countInactive(); }

private:
    std::vector<T*> m_Stack;
    std::unordered_set<const T*> idle_;
    std::vector<std::unique_ptr<T>> owned_;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int countAll_ = 0;
};

// Pools of cleared containers, one per element type, for the whole process.
template <class T>
class ListPool {
public:
    static std::vector<T>* Get() { return Pool().Get(); }
    static void Release(std::vector<T>* toRelease) { Pool().Release(toRelease); }
    static ObjectPool<std::vector<T>>& Pool() {
        static ObjectPool<std::vector<T>> s_ListPool(nullptr, [](std::vector<T>& l) { l.clear(); });
        return s_ListPool;
    }
};

template <class T>
class HashSetPool {
public:
    static std::unordered_set<T>* Get() { return Pool().Get(); }
    static void Release(std::unordered_set<T>* toRelease) { Pool().Release(toRelease); }
    static ObjectPool<std::unordered_set<T>>& Pool() {
        static ObjectPool<std::unordered_set<T>> s_ListPool(nullptr, [](std::unordered_set<T>& s) { s.clear(); });
        return s_ListPool;
    }
};

}  // namespace framework
