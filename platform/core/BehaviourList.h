#pragma once
// Internal to platform/core: the behaviours one engine pass visits (all of them, those waiting
// for Start, those with a FixedUpdate, an Update or a LateUpdate), in creation order.
//
// Each behaviour knows its slot in every list, so joining and leaving are O(1): leaving leaves
// a hole, joining again before the holes are squeezed out refills the same slot. A behaviour
// that joins out of creation order (an old one enabled again) is appended and the order put
// right when the next pass begins. Holes are squeezed out only when no pass is walking the list,
// so a pass may walk it by index while its callbacks enable, disable, add and destroy
// behaviours: it visits the behaviours that were in the list when it began and are still in it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class MonoBehaviour;

namespace detail {

enum BehaviourListKind : uint8_t {
    kAllBehaviours,
    kAwaitingStart,
    kFixedUpdaters,
    kUpdaters,
    kLateUpdaters,
    kBehaviourListCount
};

class BehaviourList {
public:
    explicit BehaviourList(BehaviourListKind kind) : kind_(kind) {}
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    // Joins (or leaves) the list, keeping the slot of one that left.
    void Set(MonoBehaviour* b, bool in);
    // Leaves and forgets its slot (the behaviour is going away).
    void Remove(MonoBehaviour* b);
    void Clear();

    // A pass over the list: slots [0, count) as they were when it began.
    class Pass {
    public:
        explicit Pass(BehaviourList& l);
        ~Pass() { --list_.walking_; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        size_t count() const { return count_; }
        // The behaviour in slot i if it is still in the list (none once the list was cleared by
        // an engine reset from inside the pass).
        MonoBehaviour* operator[](size_t i) const {
            if (i >= list_.entries_.size()) return nullptr;
            const Entry& e = list_.entries_[i];
            return e.in ? e.b : nullptr;
        }

    private:
        BehaviourList& list_;
        size_t count_;
    };

    size_t memberCount() const { return entries_.size() - holes_; }

private:
    struct Entry {
        MonoBehaviour* b;  // null once removed
        bool in;           // false while parked (left, slot kept)
    };
    // Squeezes out holes and restores creation order; only when no pass walks the list.
    void Tidy();

    std::vector<Entry> entries_;
    size_t holes_ = 0;
    bool unordered_ = false;
    int64_t newestJoined_ = 0;  // instance id of the newest behaviour appended
    int walking_ = 0;
    BehaviourListKind kind_;
};

}  // namespace detail
}  // namespace engine
