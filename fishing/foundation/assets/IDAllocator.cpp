#include "fishing/foundation/assets/IDAllocator.h"

namespace fishing {

IDAllocator::IDAllocator(int min, int max) : min_(min), max_(max) { Reset(); }

void IDAllocator::Reset() {
    freeIds_.clear();
    state_.clear();
    usedCount_ = 0;
    if (max_ < min_) return;
    state_.assign(static_cast<size_t>(int64_t{max_} - min_ + 1), State::Free);
    for (int64_t id = min_; id <= max_; ++id) freeIds_.push_back(static_cast<int>(id));
}

int IDAllocator::Alloc() {
    if (freeIds_.empty()) return 0;
    int id = freeIds_.front();
    freeIds_.pop_front();
    state_[static_cast<size_t>(int64_t{id} - min_)] = State::Used;
    ++usedCount_;
    return id;
}

void IDAllocator::Free(int id) {
    if (!InRange(id)) return;
    State& s = state_[static_cast<size_t>(int64_t{id} - min_)];
    if (s == State::Free) return;  // already waiting to be handed out
    s = State::Free;
    --usedCount_;
    freeIds_.push_back(id);
}

}  // namespace fishing
