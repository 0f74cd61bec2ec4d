/*
 * Routes each call to the queue of the seat it names. Queue checks the seat id and the other
 * methods act only on a non-null result, so a wrong id is harmless.
 */
#include "fishing/battle/bullets/BulletManager.h"

namespace fishing {

BulletQueue* BulletManager::Queue(int32_t seatId) {
    // Seat 1 is at index 0 and seat 4 at index 3; 0, 5 and negative ids give null.
    return seatId >= 1 && seatId <= static_cast<int32_t>(queues.size()) ? &queues[seatId - 1] : nullptr;
}
const BulletQueue* BulletManager::Queue(int32_t seatId) const {
    // The cast only reuses the range check: nothing is changed, and the result is const again for
    // the caller.
    return const_cast<BulletManager*>(this)->Queue(seatId);
}

void BulletManager::Reset() {
    for (auto& q : queues) q.Reset();
}
void BulletManager::Reset(int32_t seatId) {
    if (auto* q = Queue(seatId)) q->Reset();
}
void BulletManager::Cache(int32_t seatId, int32_t bulletId, bool isFury, int32_t weaponId, int64_t multiple,
                          int64_t costGold, float interval, int32_t fishId, engine::Vector2 pt) {
    if (auto* q = Queue(seatId)) q->Cache({seatId, bulletId, isFury, weaponId, multiple, costGold, interval, fishId, pt});
}
std::optional<BulletInfo> BulletManager::Fetch(int32_t seatId) {
    auto* q = Queue(seatId);
    // An empty answer can mean an unknown seat, an empty queue or a shot that is not due yet.
    return q ? q->Fetch() : std::nullopt;
}
void BulletManager::RemoveCache(int32_t seatId, int32_t fishId) {
    if (auto* q = Queue(seatId)) q->RemoveCache(fishId);
}
void BulletManager::RemoveFired(int32_t seatId, int32_t bulletId) {
    if (auto* q = Queue(seatId)) q->RemoveFired(bulletId);
}
void BulletManager::ClearReady(int32_t seatId) {
    if (auto* q = Queue(seatId)) q->ClearReady();
}
size_t BulletManager::GetReadyLength(int32_t seatId) const {
    const auto* q = Queue(seatId);
    return q ? q->GetReadyLength() : 0;
}
size_t BulletManager::GetFireLength(int32_t seatId) const {
    const auto* q = Queue(seatId);
    return q ? q->GetFireCount() : 0;
}

}  // namespace fishing
