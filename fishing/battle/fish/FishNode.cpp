/*
 * Carries one fish from Init through hit tests, marks and freezing to Die, after which its object
 * is destroyed or returned to its pool. Init hands identity and times to the controller and the
 * view, and for pooled kinds also resets the look. Hit tests need a controller, a fish on screen
 * and isAlive, which Init sets and Die clears. The spawn handle decides the ending: without one
 * the object is destroyed, with one it is restored or discarded once.
 */
#include "fishing/battle/fish/FishNode.h"

#include <algorithm>

#include "fishing/battle/actions/SceneObjectExtension.h"
#include "fishing/battle/movement/DieReason.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/events/EventCenter.h"
#include "framework/hooks/HookSlot.h"
#include "platform/core/Engine.h"

namespace fishing {

namespace {
// An empty type that serves only to pick out this hook's slot.
struct ClearHotBehaviourTag {};
}  // namespace

std::function<void(FishView*)>& FishNode::clearHotBehaviour() {
    return framework::HookSlot<ClearHotBehaviourTag, std::function<void(FishView*)>>();
}

// A lookup in the list rather than a range check: 1104 and 1106 are in it, 1105 is not.
bool FishNode::IsPooledKind(int32_t resId) {
    return std::find(SpwanFishList.begin(), SpwanFishList.end(), resId) != SpwanFishList.end();
}

void FishNode::Init(const FishWave& w, int32_t resId, int32_t id, int32_t pathId, double enterTime,
                    double frozenTime, bool isSingleMode, std::shared_ptr<FishSpawnHandle> handle) {
    wave = w;
    fishResId = resId;
    fishId = id;
    spawnHandle = std::move(handle);
    if (controller) controller->Init(resId, id, pathId, enterTime, frozenTime, isSingleMode);
    if (fishView) {
        fishView->wave = w;
        fishView->fishResId = resId;
        fishView->fishId = id;
        fishView->pathId = pathId;
        fishView->enterTime = enterTime;
        fishView->frozenTime = frozenTime;
    }
    // Both conditions count: a listed kind that came without a handle is not reset, since it will
    // be destroyed and not reused.
    if (spawnHandle && IsPooledKind(resId)) InitSpwan();
    // Set last, so the hit tests answer false until the fish is fully set up.
    isAlive = true;
}

void FishNode::InitSpwan() {
    if (!fishView) return;
    engine::Transform* bone = fishView->bone ? fishView->bone->transform() : nullptr;
    engine::Animator* shadow = fishView->animatorShadow.get();
    // The first use records the untouched look and changes nothing. Later uses put that look back,
    // because the previous life may have left scales, colours, speeds or actions altered. A shadow
    // recorded with alpha 0.4 gets black with alpha 0.4 again.
    if (!_initInfo) {
        InitInfo info;
        if (bone) {
            info.Scale = bone->localScale();
            info.BoneRenderer = bone->gameObject()->GetComponent<engine::SpriteRenderer>();
        }
        if (shadow) {
            info.ShadowScale = shadow->transform()->localScale();
            info.ShadowRenderer = shadow->gameObject()->GetComponent<engine::SpriteRenderer>();
            if (info.ShadowRenderer) info.ShadowAlpha = info.ShadowRenderer->color.a;
        }
        _initInfo = info;
        return;
    }
    if (fishView->animatorBone) fishView->animatorBone->speed = 1;
    if (shadow) shadow->speed = 1;
    engine::Transform* view = fishView->transform();
    view->set_localScale({1, 1, 1});
    view->set_localRotation(engine::Quaternion::identity());
    if (bone) bone->set_localScale(_initInfo->Scale);
    if (shadow) shadow->transform()->set_localScale(_initInfo->ShadowScale);
    // An action left running from the previous life could go on changing the values just restored.
    SceneObjectExtension::StopAllActions(fishView->gameObject());
    fishView->gameObject()->SetActive(true);
    if (_initInfo->BoneRenderer) _initInfo->BoneRenderer->color = engine::Color::white();
    if (_initInfo->ShadowRenderer) _initInfo->ShadowRenderer->color = {0, 0, 0, _initInfo->ShadowAlpha};
}

// Moves the view and not the node, and sets its local x and y to zero, so the view stays centred
// on the node.
void FishNode::SetZ(float z) {
    if (fishView) fishView->transform()->set_localPosition({0, 0, z});
}

bool FishNode::CheckCollision(const engine::Vector3& ptView) const {
    if (!OnScreenAndAlive()) return false;
    // One touching shape is enough, and empty references are skipped.
    for (const auto& c : colliders)
        if (c && c->CheckCollision(ptView)) return true;
    return false;
}

bool FishNode::CheckCollision(engine::Vector2 ptA, engine::Vector2 ptB, float width) const {
    if (!OnScreenAndAlive()) return false;
    for (const auto& c : colliders)
        if (c && c->CheckCollision(ptA, ptB, width)) return true;
    return false;
}

bool FishNode::CheckCollision(const engine::Ray& rayOrthographic, const engine::Ray& rayPerspective) const {
    if (!OnScreenAndAlive()) return false;
    for (const auto& c : colliders)
        if (c && (c->CheckCollisionRayPerspective(rayPerspective) || c->CheckCollisionRayOrthographic(rayOrthographic)))
            return true;
    return false;
}

// Measures from the node's position and ignores the hit shapes. The limit is already squared and
// is exclusive: for radius 3 pass 9, and a fish exactly 3 away is out of range.
bool FishNode::CheckInRange(const engine::Vector3& ptWorld, float radiusSquared) const {
    if (!OnScreenAndAlive()) return false;
    const engine::Vector3 p = transform()->position();
    const float dx = p.x - ptWorld.x, dy = p.y - ptWorld.y;
    return dx * dx + dy * dy < radiusSquared;
}

engine::Vector2 FishNode::GetAnchor() const { return controller ? controller->GetAnchor() : engine::Vector2{}; }
engine::Vector2 FishNode::CalcNextPosition(float time) const {
    return controller ? controller->CalcNextPosition(time) : engine::Vector2{};
}

void FishNode::SetLockMark(bool isAnim) {
    if (controller) controller->SetLockMark(isAnim);
}
void FishNode::ClearLockMark() {
    if (controller) controller->ClearLockMark();
}
void FishNode::SetMatchMark() {
    if (controller) controller->SetMatchMark();
}
void FishNode::ClearMatchMark() {
    if (controller) controller->ClearMatchMark();
}
void FishNode::SetTargetMark() {
    if (controller) controller->SetTargetMark();
}
void FishNode::ClearTargetMark() {
    if (controller) controller->ClearTargetMark();
}

void FishNode::OnBulletHit() { EventCenter::Trigger(Events::EVT_FISH_NODE_BULLET_HIT, {fishId}); }

// True for fish of tracks that keep swimming through a table freeze; Freeze and Unfreeze leave
// those alone. FishManager::Cache sorts waves by the same text in the track name.
bool FishNode::Unfreezable() const { return wave.trackName.find("unfreeze") != std::string::npos; }

void FishNode::Freeze() {
    if (!Unfreezable() && controller) controller->Freeze();
}

void FishNode::Unfreeze(double frozenTime, double unfrozenTime) {
    if (Unfreezable()) return;
    gameObject()->SetActive(true);
    if (controller) controller->Unfreeze(frozenTime, unfrozenTime);
}

// Stops the fish whatever its track, as it skips the track name test that Freeze makes.
// ContinueMove is the counterpart without that test.
void FishNode::StopMove() {
    if (controller) controller->Freeze();
}

void FishNode::ContinueMove(double frozenTime, double unfrozenTime) {
    gameObject()->SetActive(true);
    if (controller) controller->Unfreeze(frozenTime, unfrozenTime);
}

void FishNode::Die(int32_t reason, int32_t seatId, const engine::Value& items, float dirx, float diry) {
    ClearLockMark();
    ClearMatchMark();
    ClearTargetMark();
    // Cleared before the controller and the event handlers run, so a hit test made from them no
    // longer finds this fish.
    isAlive = false;
    if (controller) controller->Die(reason, dirx, diry);
    EventCenter::Trigger(Events::EVT_FISH_NODE_DESTROY, {fishId, reason, seatId, items});
    if (!spawnHandle) {
        // A fish that swam out goes at once; for other reasons the object stays for kDisposeDelay,
        // 3 seconds. The pooled path below keeps the same timing.
        engine::Destroy(gameObject(), reason == DieReason::EXIT ? 0 : kDisposeDelay);
        return;
    }
    if (reason == DieReason::EXIT)
        DelayRestore();
    else
        StartCoroutine(RestoreLater());
}

engine::Routine FishNode::RestoreLater() {
    co_await engine::WaitForSeconds{kDisposeDelay};
    DelayRestore();
}

void FishNode::DelayRestore() {
    // Taking the handle out of the member first means a second call finds none and returns, so the
    // object is given back at most once.
    auto handle = std::move(spawnHandle);
    spawnHandle.reset();
    if (!handle) return;
    if (DiscardSpawnHandle) {
        handle->Discard();
    } else {
        // Must come before Restore, after which the object belongs to the pool again.
        ClearFishViewHotBehaviour();
        handle->Restore();
    }
}

void FishNode::ClearFishViewHotBehaviour() {
    if (fishView && clearHotBehaviour()) clearHotBehaviour()(fishView.get());
}

}  // namespace fishing
