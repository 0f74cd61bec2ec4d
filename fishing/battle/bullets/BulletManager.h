#pragma once
// The shot queues of the four seats, by seat id 1..4. Calls for another seat change nothing and
// answer none or 0.
#include <array>
#include <optional>

#include "fishing/battle/bullets/BulletQueue.h"

namespace fishing {

class BulletManager {
public:
    std::array<BulletQueue, 4> queues;

    void Reset();
    void Reset(int32_t seatId);
    void Cache(int32_t seatId, int32_t bulletId, bool isFury, int32_t weaponId, int64_t multiple, int64_t costGold,
               float interval, int32_t fishId, engine::Vector2 pt);
    std::optional<BulletInfo> Fetch(int32_t seatId);
    void RemoveCache(int32_t seatId, int32_t fishId);
    void RemoveFired(int32_t seatId, int32_t bulletId);
    void ClearReady(int32_t seatId);
    size_t GetReadyLength(int32_t seatId) const;
    size_t GetFireLength(int32_t seatId) const;

    BulletQueue* Queue(int32_t seatId);
    const BulletQueue* Queue(int32_t seatId) const;
};

}  // namespace fishing
