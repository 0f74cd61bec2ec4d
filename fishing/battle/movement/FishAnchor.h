#pragma once
// One aim point of a fish. It carries the lock, match and target marks and keeps them on itself
// every frame: at its world position moved by -zDepth along z (the target mark 0.5 higher), with
// no world rotation, at unit size. A perspective anchor's lock mark lives under the battle's
// lock root at the anchor's place as the perspective camera shows it.
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Transform.h"

namespace fishing {

class FishAnchor final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FishAnchor, "FishAnchor")
public:
    engine::Transform* cachedTrans = nullptr;
    float zDepth = 0;
    bool isPerspective = false;
    bool isHide = false;  // never shows a lock mark
    engine::Ref<engine::Transform> lockMark, matchMark, targetMark;

    void Awake() override { cachedTrans = transform(); }
    void LateUpdate() override;
    void OnDestroy() override { cachedTrans = nullptr; }

    engine::Transform* GetLockMark() const { return lockMark.get(); }
    void SetLockMark(engine::Transform* parent, bool isAnim);
    void ClearLockMark() { Drop(lockMark); }
    void SetMatchMark();
    void ClearMatchMark() { Drop(matchMark); }
    void SetTargetMark();
    void ClearTargetMark() { Drop(targetMark); }
    void ShowMark() { SetMarksActive(true); }
    void HideMark() { SetMarksActive(false); }

    // The anchor's world position (its own, or the object's when not yet awake).
    engine::Vector3 WorldPosition() const;

private:
    static void Drop(engine::Ref<engine::Transform>& mark);
    void SetMarksActive(bool active);
    // A mark template of the "effect" bundle as a child of parent.
    static engine::Transform* LoadMark(engine::Transform* parent, const char* name);
    void KeepUnitSize(engine::Transform* mark) const;
};

}  // namespace fishing
