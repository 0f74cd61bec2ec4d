#pragma once
// Places one fish by clock alone. The server gives each fish its route and the server time at
// which it entered it; every frame the controller turns the local clock into the fish's route
// time and looks it up in the route's timed polyline, so all players see the fish at the same
// place without any position being sent. A freeze holds the fish; an unfreeze resumes it from
// its place at the freeze time; an escaping fish runs the rest of its route four times as fast;
// a caught fish is nudged along the shot.
//
// Route time comes from int64 milliseconds and server time stays in double seconds, so a fish
// is placed to the millisecond however long the server has been up. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fishing/battle/routes/FishType.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Vector2.h"
#include "platform/core/Transform.h"

namespace fishing {

class FishAnchor;
class Path;

class FishController final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FishController, "FishController")
public:
    // What the battle scene gives the controllers (installed by it; emptied by an engine reset).
    struct Host {
        std::function<void(int32_t fishId)> fishOutScreen;
        // The route has ended: the scene removes the fish (as a death by EXIT).
        std::function<void(int32_t fishId)> fishReachedEnd;
        std::function<engine::Transform*()> lockRoot;
    };
    static void InstallHost(Host host);

    std::function<void()> fishAdaptSetup;  // the model's facing adapter; the fish template wires it
    std::vector<engine::Ref<FishAnchor>> anchors;  // aim points, in priority order
    std::vector<engine::Ref<engine::Transform>> edgePoints;
    bool isInScreen = false;
    bool isPerspective = false;
    engine::Transform* cachedTrans = nullptr;
    int32_t fishResId = 0;
    int32_t fishId = 0;
    int32_t fishType = 0;
    FishType::MoveType moveType = FishType::MoveType::NotTurnAndRotate;
    std::shared_ptr<Path> wave;
    double fishEnterTime = 0;
    int64_t beginMovingTick = 0;
    int64_t beginFastTick = 0;
    engine::Vector2 ptHead, ptTail;
    float prevRotation = 0;
    bool isMoving = false;
    bool isSingleMode = false;

    // Sets the fish on its route at the present time, or at frozenTime (server seconds) when
    // that is not 0; then it holds until Unfreeze. "INNER_FISH_IN_SCREEN" may be raised here.
    void Init(int32_t fishResId, int32_t fishId, int32_t pathId, double enterTime, double frozenTime,
              bool isSingleMode);
    void Freeze() { isMoving = false; }
    void Unfreeze(double frozenTime, double unfrozenTime);
    void Die(int32_t reason, float dirx, float diry);
    // The point to aim at, in view space as the local player sees it.
    engine::Vector2 GetAnchor() const;
    engine::Vector2 CalcNextPosition(float time) const;
    void SetLockMark(bool isAnim);
    void ClearLockMark();
    void SetMatchMark();
    void ClearMatchMark();
    void SetTargetMark();
    void ClearTargetMark();
    // One placement; false once the route has ended.
    bool CalcTransform();
    void CheckInScreen();

    void Update() override;

    // Kinds with their own death moves.
    static constexpr int32_t kFirstBigKind = 1200;
    static constexpr int32_t kStillCatchKind = 1115;

private:
    static Host& TheHost();
    double RouteTimeMs() const;
    void Nudge(engine::Vector2 delta, float seconds, bool cubicOut);
    bool endReported_ = false;
};

}  // namespace fishing
