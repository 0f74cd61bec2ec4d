/*
 * Creates, places and removes the marks on a fish's aim points, and lets a group show them on one
 * anchor only. Each setter loads a prefab, fits it and stores the reference, and LateUpdate then
 * puts the stored marks back in place every frame. A stored reference means the mark exists, so
 * repeated setter calls do nothing until the matching clear call. A perspective lock mark takes
 * its own path: it hangs under the given parent and follows the projected point.
 */
#include "fishing/battle/movement/FishAnchor.h"

#include "fishing/battle/actions/GAction.h"
#include "fishing/battle/actions/SceneObjectExtension.h"
#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/movement/FishAnchorGroup.h"
#include "fishing/foundation/assets/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"

namespace fishing {

namespace {
// The spin runs on the mark's first child, not on the mark itself, because LateUpdate resets the
// mark's own rotation every frame and would cancel it.
engine::Transform* FirstChild(engine::Transform* t) { return t && t->childCount() > 0 ? t->GetChild(0) : nullptr; }
// A zero scale has no inverse, so 1 is used and the division by zero is avoided.
float Inverse(float s) { return s != 0 ? 1 / s : 1; }
}  // namespace

engine::Vector3 FishAnchor::WorldPosition() const {
    const engine::Transform* t = cachedTrans ? cachedTrans : transform();
    return t ? t->position() : engine::Vector3();
}

engine::Transform* FishAnchor::LoadMark(engine::Transform* parent, const char* name) {
    engine::GameObject* go = Asset::LoadPrefab(parent, "effect", name);
    return go ? go->transform() : nullptr;
}

// Cancels the scale the mark inherits from its anchor: a world scale of (2, 2, 1) gives a local
// scale of (0.5, 0.5, 1). The mark must already be a child of the anchor for this to work.
void FishAnchor::KeepUnitSize(engine::Transform* mark) const {
    const engine::Vector3 s = (cachedTrans ? cachedTrans : transform())->lossyScale();
    mark->set_localScale({Inverse(s.x), Inverse(s.y), Inverse(s.z)});
}

void FishAnchor::SetLockMark(engine::Transform* parent, bool isAnim) {
    if (isHide || lockMark) return;
    engine::Transform* mark = nullptr;
    if (!isPerspective) {
        mark = LoadMark(transform(), "lock_mark");
        if (!mark) return;
        KeepUnitSize(mark);
    } else {
        engine::Vector2 view;
        // Projected before the prefab is loaded, so without a perspective camera no mark is
        // created and a later call can try again.
        if (!Position::PerspectiveScreen2View(WorldPosition(), view)) return;
        mark = LoadMark(parent, "lock_mark_perspective");
        if (!mark) return;
        mark->set_position({view.x, view.y, 0});
    }
    // Stored only once loading and placing have succeeded; after a failure the reference stays
    // empty.
    lockMark = mark;
    if (engine::Transform* spin = FirstChild(mark)) {
        if (isPerspective || !isAnim) {
            SceneObjectExtension::RunAction(spin->gameObject(), GAction::RepeatForever(GAction::RotateBy(3, 180)));
        } else {
            // It shrinks into place while it turns.
            spin->set_localScale({10, 10, 10});
            SceneObjectExtension::RunAction(
                spin->gameObject(),
                GAction::Spawn({GAction::ScaleTo(0.4f, 1, 1, 1), GAction::Repeat(GAction::RotateBy(3, 180), 100)}));
        }
    }
}

void FishAnchor::SetMatchMark() {
    if (matchMark) return;
    engine::Transform* mark = LoadMark(transform(), "match_mark");
    if (!mark) return;
    KeepUnitSize(mark);
    matchMark = mark;
    if (engine::Transform* spin = FirstChild(mark))
        SceneObjectExtension::RunAction(spin->gameObject(), GAction::RepeatForever(GAction::RotateBy(3, 180)));
}

void FishAnchor::SetTargetMark() {
    if (targetMark) return;
    engine::Transform* mark = LoadMark(transform(), "target_mark");
    if (!mark) return;
    KeepUnitSize(mark);
    targetMark = mark;
}

// Destroys the object and empties the reference, so the setter can create a new mark. Clearing an
// anchor that has no mark is harmless.
void FishAnchor::Drop(engine::Ref<engine::Transform>& mark) {
    if (engine::Transform* t = mark.get()) engine::Destroy(t->gameObject());
    mark.reset();
}

// Hidden marks stay loaded and stored, so showing them again needs no prefab.
void FishAnchor::SetMarksActive(bool active) {
    for (auto* mark : {&lockMark, &matchMark, &targetMark})
        if (engine::Transform* t = mark->get()) t->gameObject()->SetActive(active);
}

// Runs after the frame's Update calls, so the marks follow the position the fish has just taken.
void FishAnchor::LateUpdate() {
    engine::Transform* lock = lockMark.get();
    engine::Transform* match = matchMark.get();
    engine::Transform* target = targetMark.get();
    if (!lock && !match && !target) return;
    const engine::Vector3 p = WorldPosition() - engine::Vector3(0, 0, zDepth);
    if (lock) {
        if (isPerspective) {
            engine::Vector2 view;
            // If the projection fails, the mark keeps its last position. zDepth is not applied
            // here, as the mark lies at z = 0 in the view.
            if (Position::PerspectiveScreen2View(WorldPosition(), view)) lock->set_position({view.x, view.y, 0});
        } else {
            lock->set_position(p);
        }
        // Sets the world rotation, which undoes the turn inherited from the fish.
        lock->set_rotation(engine::Quaternion::identity());
    }
    if (match) {
        match->set_position(p);
        match->set_rotation(engine::Quaternion::identity());
    }
    if (target) {
        target->set_position(p + engine::Vector3(0, 0.5f, 0));
        target->set_rotation(engine::Quaternion::identity());
    }
}

// Once an on-screen anchor is found, those after it are hidden without a position test. If none is
// on screen, the visited anchors are all hidden.
void FishAnchorGroup::Update() {
    bool found = false;
    for (auto& ref : anchors) {
        FishAnchor* a = ref.get();
        if (!a || !a->cachedTrans) break;
        if (!found) {
            const engine::Vector3 p = a->WorldPosition();
            if (Position::CheckInScreenView({p.x, p.y})) {
                a->ShowMark();
                found = true;
                continue;
            }
        }
        a->HideMark();
    }
}

}  // namespace fishing
