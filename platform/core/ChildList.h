#pragma once
// The ordered, owning list of game objects under one parent (a Transform's children, a scene's
// roots). Each object knows its slot, so taking one out is O(1): its slot becomes a hole, and
// the holes are squeezed out (in order, so sibling order is kept) the next time the list is read
// by index, or when they make up half the list. Engine-internal walks read the slots directly
// and skip holes; while such a walk is pinned, holes stay where they are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class GameObject;

namespace detail {

class ChildList {
public:
    ChildList();
    ~ChildList();
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    // Objects in the list (holes not counted).
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // Appends; the object's slot is set.
    void push_back(std::unique_ptr<GameObject> go);
    // Takes the object out in O(1) (null when it is not in this list).
    std::unique_ptr<GameObject> take(GameObject* go);
    // Object at an index counted without holes; null when out of range.
    GameObject* at(size_t index) const;
    // Index counted without holes.
    size_t indexOf(const GameObject* go) const;
    // Moves the object to the index (clamped), shifting the ones between (even while pinned).
    void move(GameObject* go, size_t index);
    // Every object, in order, out of the list (which is left empty).
    std::vector<std::unique_ptr<GameObject>> takeAll();
    // Deletes every object, in order; the list is empty while they die.
    void clear();
    // Exchanges the contents (slots stay valid: each object keeps its index). Neither list may
    // be pinned.
    void swap(ChildList& other);
    bool pinned() const { return pins_ > 0; }

    // Raw slots for engine walks: slotCount() may grow during a walk; slot(i) may be null.
    size_t slotCount() const { return items_.size(); }
    GameObject* slot(size_t i) const { return items_[i].get(); }

    // Keeps slots in place while a walk over them runs (nested walks allowed).
    class Pin {
    public:
        explicit Pin(const ChildList& l) : list_(l) { ++list_.pins_; }
        ~Pin() { --list_.pins_; }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

    private:
        const ChildList& list_;
    };

private:
    void Compact() const;
    mutable std::vector<std::unique_ptr<GameObject>> items_;
    mutable size_t holes_ = 0;
    mutable int pins_ = 0;
};

}  // namespace detail
}  // namespace engine
