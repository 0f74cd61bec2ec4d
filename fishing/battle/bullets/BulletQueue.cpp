/*
 * Holds a seat's waiting shots and hands them out at their intervals, keeping each fired one until
 * RemoveFired.
 */
#include "fishing/battle/bullets/BulletQueue.h"

#include <algorithm>

#include "fishing/foundation/core/Utils.h"

namespace fishing {

void BulletQueue::Reset() {
    lastFireTime = 0;
    cacheQueue.clear();
    firedQueue.clear();
    idAllocator.Reset();
}

void BulletQueue::Cache(const BulletInfo& info) {
    // Waiting and flying shots share the limit; a shot over it is dropped silently.
    if (cacheQueue.size() + firedQueue.size() >= maxBullet) return;
    cacheQueue.push_back(info);
}

std::optional<BulletInfo> BulletQueue::Fetch() {
    if (cacheQueue.empty()) return std::nullopt;
    const int64_t now = Utils::Tick();
    // An interval of 0.2 after a shot at 1000 ms is due at 1200.
    if (now < lastFireTime + static_cast<int64_t>(cacheQueue.front().interval * 1000)) return std::nullopt;
    lastFireTime = now;
    BulletInfo info = cacheQueue.front();
    cacheQueue.pop_front();
    if (info.bulletId == 0) {
        info.bulletId = idAllocator.Alloc();
        // With no id to give, the shot is dropped, having already left the queue.
        if (info.bulletId == 0) return std::nullopt;
    }
    firedQueue[info.bulletId] = info;
    return info;
}

void BulletQueue::RemoveCache(int32_t fishId) {
    std::erase_if(cacheQueue, [&](const BulletInfo& b) { return b.fishId == fishId; });
}

void BulletQueue::RemoveFired(int32_t bulletId) {
    idAllocator.Free(bulletId);
    firedQueue.erase(bulletId);
}

}  // namespace fishing
