#pragma once
// One seat's shots: those waiting for their fire interval, those in flight by bullet id, and the
// bullet ids 1..80 (first free first, freed ids to the end). At most 10 shots wait or fly.
#include <deque>
#include <optional>
#include <unordered_map>

#include "fishing/battle/bullets/BulletInfo.h"
#include "fishing/foundation/assets/IDAllocator.h"

namespace fishing {

class BulletQueue {
public:
    static constexpr size_t maxBullet = 10;

    int64_t lastFireTime = 0;  // ms
    std::deque<BulletInfo> cacheQueue;
    std::unordered_map<int32_t, BulletInfo> firedQueue;
    IDAllocator idAllocator{1, 80};

    void Reset();
    void Cache(const BulletInfo& info);
    std::optional<BulletInfo> Fetch();
    void RemoveCache(int32_t fishId);
    void RemoveFired(int32_t bulletId);
    void ClearReady() { cacheQueue.clear(); }
    size_t GetReadyLength() const { return cacheQueue.size(); }
    size_t GetFireCount() const { return firedQueue.size(); }
};

}  // namespace fishing
