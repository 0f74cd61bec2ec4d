#pragma once
// Reusable integer ids in [min, max], handed out first in, first out: a freed id comes back only
// after every id that was free before it. Alloc gives 0 when all are in use. Ids outside the
// range are never taken back, so they are never handed out. Each operation is O(1).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace fishing {

class IDAllocator {
public:
    IDAllocator(int min, int max);

    void Reset();
    int Alloc();
    void Free(int id);

    int min() const { return min_; }
    int max() const { return max_; }
    size_t FreeCount() const { return freeIds_.size(); }
    size_t UsedCount() const { return usedCount_; }

private:
    enum class State : uint8_t { Free, Used };
    bool InRange(int id) const { return id >= min_ && id <= max_; }

    int min_;
    int max_;
    std::deque<int> freeIds_;
    std::vector<State> state_;  // by id - min
    size_t usedCount_ = 0;
};

}  // namespace fishing
