/*
 * Flies a bullet in timed legs from srcPoint to dstPoint. Init places and aims it, then starts a
 * homing leg to a fish or a free leg to the view's edge. Update turns the clock into a fraction of
 * the leg and Step places the bullet; at the end of a leg it either bounces into a new one or
 * reports the hit and stops. Equal ticks mean that no leg is running.
 */
#include "fishing/battle/bullets/BulletNode.h"

#include <algorithm>
#include <cmath>

#include "fishing/battle/geometry/Position.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Utils.h"
#include "framework/hooks/HookSlot.h"
#include "platform/core/Engine.h"
#include "platform/core/Quaternion.h"

namespace fishing {
namespace {

struct LockHitTag {};
struct ShowNetTag {};
constexpr float kRadToDeg = 57.29577951308232f;

engine::Vector2 Normalised(engine::Vector2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector stays zero instead of dividing by 0.
    return len > 0 ? engine::Vector2{v.x / len, v.y / len} : engine::Vector2{};
}

// Degrees turning from to v, counter-clockwise positive.
float SignedAngle(engine::Vector2 from, engine::Vector2 to) {
    // Cross over dot product, so the vectors need no normalising. From (1, 0) to (0, 1) gives 90.
    return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * kRadToDeg;
}

engine::Vector2 Rotate(engine::Vector2 v, float degrees) {
    const float r = degrees / kRadToDeg, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

BulletNode::LockHit& BulletNode::onLockHit() { return framework::HookSlot<LockHitTag, LockHit>(); }
std::function<void(BulletNode*)>& BulletNode::showNet() {
    return framework::HookSlot<ShowNetTag, std::function<void(BulletNode*)>>();
}

engine::Vector2 BulletNode::dir() const { return Position::View2Design(moveDir); }
float BulletNode::rotation() const { return transform()->localEulerAngles().z; }
void BulletNode::set_rotation(float degrees) { transform()->set_localEulerAngles({0, 0, degrees}); }

engine::Vector2 BulletNode::Position2() const {
    const auto p = cachedTrans->localPosition();
    return {p.x, p.y};
}

// Speed is in design units, so the view distance is converted first: 500 units at speed 1000 take
// 500 ms. The callers rule out a speed of 0.
int64_t BulletNode::FlightMs(engine::Vector2 src, engine::Vector2 dst) const {
    const engine::Vector2 d = Position::View2Design(dst - src);
    return static_cast<int64_t>(std::sqrt(d.x * d.x + d.y * d.y) * 1000 / static_cast<float>(bulletSpeed));
}

void BulletNode::Aim(engine::Vector2 toAim) {
    // The angle runs from the aim to the barrel, so turning the barrel by -theta gives the aim.
    // With barrel (0, 1) and aim (1, 0), theta is 90 and moveDir is (1, 0). Aims more than 98
    // degrees off the barrel are cut to 98.
    const float theta = std::clamp(SignedAngle(toAim, barrel_), -kMaxAngle, kMaxAngle);
    moveDir = Normalised(Rotate(barrel_, -theta));
    // Seats 3 and 4 take an extra half turn: theta 30 rolls seat 1 to -30 and seat 3 to -210.
    set_rotation(seatId <= 2 ? -theta : -(theta + 180));
}

bool BulletNode::Init(int32_t seat, int32_t id, int32_t weapon, bool fury, float shotInterval, engine::Vector2 ptView,
                      FishNode* target, std::shared_ptr<FishSpawnHandle> handle) {
    cachedTrans = transform();
    seatId = seat;
    bulletId = id;
    weaponId = weapon;
    isFury = fury;
    interval = shotInterval;
    fishNode = target;
    spawnHandle = std::move(handle);
    if (IsEnableDiff)
        InitTransformDiff(weapon, ptView, target);
    else
        InitTransform(weapon, ptView, target);
    // Tested after the transform setup, which loads the speed. The handle is already stored, so
    // Die can still give back a bullet that was not fired.
    if (bulletSpeed <= 0) {
        GameLogger::LogWarning("bullet of weapon " + std::to_string(weapon) + " has no speed; not fired");
        enableCollide = false;
        srcTick = dstTick = 0;
        return false;
    }
    if (fishNode)
        MoveToFish();
    else
        MoveToEdge();
    return true;
}

void BulletNode::InitTransform(int32_t weapon, engine::Vector2 ptView, FishNode* target) {
    bulletSpeed = Config::GetWeaponSpeed(weapon);
    const engine::Vector2 aim = target ? target->GetAnchor() : ptView;
    const engine::Vector2 s = Position::GetSeatPositionView(seatId), f = Position::GetFirePositionView(seatId);
    barrel_ = f - s;
    Aim(aim - f);
    // Starts one view unit ahead of the fire point, along the flight.
    const engine::Vector2 start = f + moveDir;
    cachedTrans->set_localPosition({start.x, start.y, 0});
}

void BulletNode::InitTransformDiff(int32_t weapon, engine::Vector2 ptView, FishNode* target) {
    bulletSpeed = Config::GetWeaponSpeed(weapon);
    const engine::Vector2 aim = target ? target->GetAnchor() : ptView;
    const engine::Vector2 s = Position::GetSeatPositionView(seatId), f = Position::GetFirePositionView(seatId);
    // The centre offset is mirrored for seats 3 and 4.
    const engine::Vector2 c = seatId <= 2 ? f + CenterPointDiff : f - CenterPointDiff;
    barrel_ = c - s;
    Aim(aim - c);
    // FirePointDiff is relative to the flight: y goes forward and x to the right. For moveDir (0,
    // 1) the right is (1, 0).
    const engine::Vector2 start =
        c + moveDir * FirePointDiff.y + engine::Vector2{moveDir.y, -moveDir.x} * FirePointDiff.x;
    cachedTrans->set_localPosition({start.x, start.y, 0});
}

void BulletNode::MoveToEdge() {
    if (bulletSpeed <= 0) return;
    enableCollide = true;
    srcPoint = Position2();
    dstPoint = Position::GetCollisionEdgePosView(srcPoint, moveDir);
    srcTick = Utils::Tick();
    dstTick = srcTick + FlightMs(srcPoint, dstPoint);
}

void BulletNode::MoveFreely() {
    // Must be cleared before the new leg, as Step takes a set fishNode for a homing flight.
    fishNode = nullptr;
    MoveToEdge();
}

void BulletNode::MoveToFish() {
    if (bulletSpeed <= 0 || !fishNode) return;
    // A homing bullet hits by arriving, so collisions are off; Step also uses this to recognise
    // the homing leg.
    enableCollide = false;
    srcPoint = Position2();
    dstPoint = fishNode->GetAnchor();
    srcTick = Utils::Tick();
    // A far fish makes the bullet faster, not later: 3000 units at speed 1000 would take 3000 ms
    // but are flown in 1000.
    dstTick = srcTick + std::min(FlightMs(srcPoint, dstPoint), kMaxHomingMs);
}

void BulletNode::Update() {
    // Also keeps the division below from having a divisor of 0.
    if (srcTick >= dstTick) return;
    const float alpha =
        static_cast<float>(Utils::Tick() - srcTick) / static_cast<float>(dstTick - srcTick);
    Step(alpha);
}

void BulletNode::Step(float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    if (!enableCollide && TargetGone()) {
        // The target vanished on the way: fly on from here instead of parking with the id held.
        MoveFreely();
        return;
    }
    // The end follows the fish while the start stays fixed, so the bullet is always on the
    // straight line to the fish's present anchor.
    if (fishNode) dstPoint = fishNode->GetAnchor();
    const engine::Vector2 p = srcPoint + (dstPoint - srcPoint) * a;
    cachedTrans->set_localPosition({p.x, p.y, 0});
    if (fishNode) Aim(dstPoint - srcPoint);
    // Tests the unclamped alpha, since a frame rarely lands on exactly 1.
    if (alpha < 1) return;
    if (!fishNode) {
        // The bounce turns moveDir first; MoveToEdge then uses it to find the next edge.
        OnReachEdgePoint();
        MoveToEdge();
        return;
    }
    // Stops the leg before the callback, so the hit is reported once and nothing here touches the
    // bullet afterwards.
    srcTick = dstTick = 0;
    if (onLockHit()) onLockHit()(seatId, bulletId, weaponId, fishNode->fishId, dir());
}

void BulletNode::OnReachEdgePoint() {
    cachedTrans->set_localPosition({dstPoint.x, dstPoint.y, 0});
    // A side edge mirrors x, so roll 30 becomes -30; a top or bottom edge makes it 150. In a
    // corner both apply and give 210, straight back.
    if (std::abs(std::abs(dstPoint.x) - Position::halfViewWidth) < 0.01f) {
        moveDir.x = -moveDir.x;
        set_rotation(-rotation());
    }
    if (std::abs(std::abs(dstPoint.y) - Position::halfViewHeight) < 0.01f) {
        moveDir.y = -moveDir.y;
        set_rotation(180 - rotation());
    }
}

void BulletNode::Die(bool hasEffect) {
    enableCollide = false;
    // The net comes first, while the bullet still has its place and data.
    if (hasEffect && showNet()) showNet()(this);
    auto handle = std::move(spawnHandle);
    spawnHandle.reset();
    if (!handle) {
        engine::Destroy(gameObject());
    } else if (DiscardSpawnHandle) {
        handle->Discard();
    } else {
        handle->Restore();
    }
}

}  // namespace fishing
