#pragma once
// A flying bullet. Without a target it flies straight to the view's edge and bounces there;
// with one it homes on the fish's anchor for at most a second and reports the hit on arrival.
// A target that vanished on the way lets the bullet fly on freely. Main thread only.
#include <functional>
#include <memory>

#include "fishing/battle/fish/FishNode.h"
#include "fishing/battle/fish/FishSpawnHandle.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"

namespace fishing {

class BulletNode : public engine::MonoBehaviour {
    ENGINE_COMPONENT(BulletNode, "BulletNode")
public:
    // The battle scene's hit report for a homing bullet (seatId, bulletId, weaponId, fishId, dir).
    using LockHit = std::function<void(int32_t, int32_t, int32_t, int32_t, engine::Vector2)>;
    static LockHit& onLockHit();

    static constexpr float BATTERY_RADIUS = 1;
    static constexpr int64_t kMaxHomingMs = 1000;
    static constexpr float kMaxAngle = 98;

    engine::Transform* cachedTrans = nullptr;
    int32_t seatId = 0, bulletId = 0, weaponId = 0;
    bool isFury = false;
    float interval = 0;
    engine::Ref<FishNode> fishNode;
    bool enableCollide = false;
    bool IsEnableDiff = false;
    engine::Vector2 CenterPointDiff{}, FirePointDiff{};
    engine::Vector2 srcPoint{}, dstPoint{};
    int64_t srcTick = 0, dstTick = 0;
    int32_t bulletSpeed = 0;  // design units per second
    engine::Vector2 moveDir{};
    std::shared_ptr<FishSpawnHandle> spawnHandle;
    bool DiscardSpawnHandle = false;

    engine::Vector2 dir() const;
    float rotation() const;
    void set_rotation(float degrees);

    // False (with a warning) when the weapon has no bullet speed: the bullet cannot fly.
    bool Init(int32_t seatId, int32_t bulletId, int32_t weaponId, bool isFury, float interval, engine::Vector2 ptView,
              FishNode* fishNode, std::shared_ptr<FishSpawnHandle> spawnHandle);
    virtual void MoveFreely();
    virtual void Die(bool hasEffect);
    virtual void InitTransform(int32_t weaponId, engine::Vector2 ptView, FishNode* fishNode);
    virtual void InitTransformDiff(int32_t weaponId, engine::Vector2 ptView, FishNode* fishNode);
    virtual void MoveToFish();
    void MoveToEdge();
    void Update() override;
    // One frame's placement at the flight's fraction alpha.
    void Step(float alpha);
    void OnReachEdgePoint();

    // The net shown where a bullet dies with effect (installed by the battle scene).
    static std::function<void(BulletNode*)>& showNet();

private:
    // Sets moveDir and roll from the angle between toAim and the barrel.
    void Aim(engine::Vector2 toAim);
    engine::Vector2 Position2() const;
    int64_t FlightMs(engine::Vector2 src, engine::Vector2 dst) const;
    bool TargetGone() const { return !fishNode || !fishNode->isAlive; }
    engine::Vector2 barrel_{0, 1};
};

}  // namespace fishing
