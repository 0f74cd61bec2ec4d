/*
 * Stores the behaviours of one pass in a flat vector, while each behaviour records its own index
 * in listSlot_. Leaving or being removed only marks an entry and counts it in holes_. Tidy later
 * drops those entries and sorts by instance id; it runs only while walking_ is 0, because it
 * renumbers the slots a walk indexes.
 */
#include "platform/core/BehaviourList.h"

#include <algorithm>

#include "platform/core/MonoBehaviour.h"

namespace engine::detail {

namespace {
constexpr uint32_t kNoSlot = MonoBehaviour::kNoSlot;
}

void BehaviourList::Set(MonoBehaviour* b, bool in) {
    static_assert(sizeof(MonoBehaviour::listSlot_) / sizeof(uint32_t) == kBehaviourListCount);
    uint32_t& slot = b->listSlot_[kind_];
    if (slot != kNoSlot) {
        Entry& e = entries_[slot];
        if (e.in == in) return;
        e.in = in;
        if (in)
            --holes_;
        else
            ++holes_;
        return;
    }
    if (!in) return;
    // Bounds the holes even if no pass ever starts: 17 holes among 33 entries are squeezed out (34
    // > 33), among 34 they are not.
    if (walking_ == 0 && holes_ > 16 && holes_ * 2 > entries_.size()) Tidy();
    if (b->GetInstanceID() < newestJoined_)
        unordered_ = true;
    else
        newestJoined_ = b->GetInstanceID();
    slot = static_cast<uint32_t>(entries_.size());
    entries_.push_back({b, true});
}

void BehaviourList::Remove(MonoBehaviour* b) {
    uint32_t& slot = b->listSlot_[kind_];
    if (slot == kNoSlot) return;
    Entry& e = entries_[slot];
    // A parked entry was already counted as a hole when it left.
    if (e.in) ++holes_;
    e = {nullptr, false};
    slot = kNoSlot;
}

void BehaviourList::Clear() {
    for (auto& e : entries_)
        if (e.b) e.b->listSlot_[kind_] = kNoSlot;
    entries_.clear();
    holes_ = 0;
    unordered_ = false;
    newestJoined_ = 0;
}

void BehaviourList::Tidy() {
    // Holes go first, because the ordering below dereferences every entry's pointer.
    if (holes_ != 0) {
        size_t w = 0;
        for (auto& e : entries_) {
            if (!e.b) continue;
            if (!e.in) {
                e.b->listSlot_[kind_] = kNoSlot;
                continue;
            }
            entries_[w++] = e;
        }
        entries_.resize(w);
        holes_ = 0;
    }
    if (unordered_) {
        auto byCreation = [](const Entry& a, const Entry& b) { return a.b->GetInstanceID() < b.b->GetInstanceID(); };
        // Most of the list is in order; only what joined out of order sits behind the first break.
        auto firstBreak = std::is_sorted_until(entries_.begin(), entries_.end(), byCreation);
        // Ids 3, 7, 9, 5 break at 5; that tail is sorted alone, then merged to give 3, 5, 7, 9.
        std::sort(firstBreak, entries_.end(), byCreation);
        std::inplace_merge(entries_.begin(), firstBreak, entries_.end(), byCreation);
        unordered_ = false;
    }
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].b->listSlot_[kind_] = static_cast<uint32_t>(i);
}

BehaviourList::Pass::Pass(BehaviourList& l) : list_(l) {
    if (list_.walking_ == 0 && (list_.holes_ != 0 || list_.unordered_)) list_.Tidy();
    ++list_.walking_;
    count_ = list_.entries_.size();
}

}  // namespace engine::detail
