#pragma once
// The root of one fish on the table: its identity and wave, its movement controller, its view
// and its hit shapes. It answers the battle scene's hit tests, forwards marks, freezing and
// death to the controller, raises the fish's events and gives pooled fish back. Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "fishing/battle/fish/FishCollider.h"
#include "fishing/battle/fish/FishSpawnHandle.h"
#include "fishing/battle/fish/FishView.h"
#include "fishing/battle/fish/FishWave.h"
#include "fishing/battle/movement/FishController.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"
#include "platform/ui/SpriteRenderer.h"

namespace fishing {

class FishNode : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FishNode, "FishNode")
public:
    struct InitInfo {
        engine::Vector3 Scale{1, 1, 1};
        engine::Vector3 ShadowScale{1, 1, 1};
        float ShadowAlpha = 1;
        engine::Ref<engine::SpriteRenderer> BoneRenderer;
        engine::Ref<engine::SpriteRenderer> ShadowRenderer;
    };
    // The kinds that may come from the pool.
    static constexpr std::array<int32_t, 14> SpwanFishList{1101, 1102, 1103, 1104, 1106, 1107, 1108,
                                                           1109, 1110, 1111, 1112, 1113, 1114, 1302};
    static bool IsPooledKind(int32_t fishResId);

    int32_t fishResId = 0;
    int32_t fishId = 0;
    FishWave wave;
    float zDepth = 0;
    engine::Ref<FishController> controller;
    engine::Ref<FishView> fishView;
    std::vector<engine::Ref<FishCollider>> colliders;
    bool isAlive = false;
    std::shared_ptr<FishSpawnHandle> spawnHandle;
    bool DiscardSpawnHandle = false;
    std::optional<InitInfo> _initInfo;
    // Removes the fishing logic's behaviour from the view before the fish goes back to the pool
    // (installed by the hot-update host; nothing when empty).
    static std::function<void(FishView*)>& clearHotBehaviour();

    void Init(const FishWave& wave, int32_t fishResId, int32_t fishId, int32_t pathId, double enterTime,
              double frozenTime, bool isSingleMode, std::shared_ptr<FishSpawnHandle> spawnHandle);
    virtual void SetZ(float z);
    bool CheckCollision(const engine::Vector3& ptView) const;
    bool CheckCollision(engine::Vector2 ptA, engine::Vector2 ptB, float width) const;
    // A touch through the orthographic and the perspective camera (the perspective ray first).
    bool CheckCollision(const engine::Ray& rayOrthographic, const engine::Ray& rayPerspective) const;
    bool CheckInRange(const engine::Vector3& ptWorld, float radiusSquared) const;
    engine::Vector2 GetAnchor() const;
    engine::Vector2 CalcNextPosition(float time) const;
    void SetLockMark(bool isAnim);
    void ClearLockMark();
    void SetMatchMark();
    void ClearMatchMark();
    void SetTargetMark();
    void ClearTargetMark();
    virtual void OnBulletHit();
    void Freeze();
    void Unfreeze(double frozenTime, double unfrozenTime);
    void StopMove();
    void ContinueMove(double frozenTime, double unfrozenTime);
    void Die(int32_t reason, int32_t seatId, const engine::Value& items, float dirx, float diry);
    void DelayRestore();
    void ClearFishViewHotBehaviour();

    static constexpr float kDisposeDelay = 3;

private:
    bool OnScreenAndAlive() const { return controller && controller->isInScreen && isAlive; }
    bool Unfreezable() const;
    void InitSpwan();
    engine::Routine RestoreLater();
};

}  // namespace fishing
