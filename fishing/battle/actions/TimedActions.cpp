/*
 * Runs the actions that change an object over a set time: moves, rotations, scales, fades, tints
 * and curve flights. StartWithTarget stores the object's component and start values, and works out
 * the delta. Step then turns elapsed time into a fraction from 0 to 1, and Update writes the start
 * value plus that share of the delta. Each Update writes nothing once liveTarget fails or its
 * component is gone.
 */
#include <algorithm>
#include <cmath>

#include "fishing/battle/actions/EaseManager.h"
#include "fishing/battle/actions/GActionBezierTo.h"
#include "fishing/battle/actions/GActionCanvasGroupAlphaFadeTo.h"
#include "fishing/battle/actions/GActionDelayTime.h"
#include "fishing/battle/actions/GActionFadeTo.h"
#include "fishing/battle/actions/GActionMoveTo.h"
#include "fishing/battle/actions/GActionRotateBy.h"
#include "fishing/battle/actions/GActionRotateBy3d.h"
#include "fishing/battle/actions/GActionRotateTo.h"
#include "fishing/battle/actions/GActionScaleBy.h"
#include "fishing/battle/actions/GActionTintTo.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteRenderer.h"

namespace fishing {

namespace {
engine::Transform* TransformOf(engine::GameObject* go) { return go ? go->transform() : nullptr; }
float Eased(EaseType e, float time) { return EaseManager::Evaluate(e, time); }
}  // namespace

// The first tick ignores dt, so the action begins exactly at its start value. With a duration of 2
// and ticks of 0.5, Update gets 0, 0.25, 0.5 and so on.
void GActionInterval::Step(float dt) {
    if (firstTick) {
        firstTick = false;
        elapsed = 0;
    } else {
        elapsed += dt;
    }
    // The clamp makes the last value exactly 1, which GActionMoveTo tests for. The order inside
    // min matters for a duration of 0: 0/0 is NaN, the comparison fails, and min returns its first
    // argument, 1, so the action ends at once.
    Update(std::max(0.0f, std::min(1.0f, elapsed / duration)));
}

// ---- moves ----

engine::Vector3 GActionMoveBy::Current() const {
    // Reads the same space that Write uses. If the two differed, the correction in Update would
    // add the parent's offset on each tick.
    engine::Transform* t = trans.get();
    if (!t) return {};
    return worldPosition ? t->position() : t->localPosition();
}

void GActionMoveBy::Write(const engine::Vector3& p) const {
    engine::Transform* t = trans.get();
    if (!t) return;
    if (worldPosition)
        t->set_position(p);
    else
        t->set_localPosition(p);
}

void GActionMoveBy::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    trans = TransformOf(go);
    startPosition = previousPosition = Current();
}

// Moves made by others since the last tick are added to the start, so several moves can run on one
// object. With start 0 and delta 10, half way writes 5; if something then pushes the object to 7,
// the start becomes 2 and a fraction of 0.6 gives 8.
void GActionMoveBy::Update(float time) {
    if (!liveTarget() || !trans) return;
    const float a = Eased(ease, time);
    startPosition += Current() - previousPosition;
    const engine::Vector3 p = startPosition + deltaPosition * a;
    Write(p);
    previousPosition = p;
}

void GActionMoveTo::StartWithTarget(engine::GameObject* go) {
    GActionMoveBy::StartWithTarget(go);
    // The base call must come first, because Current reads through the trans it stores.
    deltaPosition = endPosition - Current();
}

void GActionMoveTo::Update(float time) {
    GActionMoveBy::Update(time);
    // Lands exactly on endPosition, whatever rounding or outside pushes the base move has
    // gathered.
    if (time == 1 && liveTarget()) Write(endPosition);
}

// ---- rotations ----

void GActionRotateBy::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    trans = TransformOf(go);
    startAngle = trans ? trans->localEulerAngles().z : 0;
}

void GActionRotateBy::Update(float time) {
    engine::Transform* t = trans.get();
    if (!liveTarget() || !t) return;
    // Sets the whole local rotation, so any x or y tilt is replaced by 0.
    t->set_localRotation(engine::Quaternion::Euler(0, 0, startAngle + Eased(ease, time) * deltaAngle));
}

void GActionRotateTo::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    trans = TransformOf(go);
    const float s = trans ? trans->localEulerAngles().z : 0;
    startAngle = std::fmod(s, 360.0f);
    // Picks the shorter way round, with at most one full turn of correction. From 350 to 10 the
    // difference is -340, which becomes 20, so the object turns on through 360 to 370. Exactly 180
    // stays as it is.
    float d = endAngle - startAngle;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    deltaAngle = d;
}

void GActionRotateTo::Update(float time) {
    engine::Transform* t = trans.get();
    if (!liveTarget() || !t) return;
    t->set_localRotation(engine::Quaternion::Euler(0, 0, startAngle + Eased(ease, time) * deltaAngle));
}

void GActionRotateBy3d::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    trans = TransformOf(go);
    const engine::Vector3 e = trans ? trans->localEulerAngles() : engine::Vector3();
    // The start angle comes from the first axis, in x, y, z order, that has a delta.
    startAngle = deltaAngleX != 0 ? e.x : deltaAngleY != 0 ? e.y : deltaAngleZ != 0 ? e.z : 0;
}

void GActionRotateBy3d::Update(float time) {
    engine::Transform* t = trans.get();
    if (!liveTarget() || !t) return;
    const float a = Eased(ease, time);
    auto axis = [&](float delta) { return delta != 0 ? startAngle + a * delta : 0.0f; };
    t->set_localRotation(engine::Quaternion::Euler(axis(deltaAngleX), axis(deltaAngleY), axis(deltaAngleZ)));
}

// ---- scales ----

void GActionScaleTo::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    trans = TransformOf(go);
    const engine::Vector3 s = trans ? trans->localScale() : engine::Vector3::one();
    startScaleX = s.x;
    startScaleY = s.y;
    startScaleZ = s.z;
    // Deltas lead to an absolute end scale here; GActionScaleBy replaces them after this call.
    deltaX = endScaleX - startScaleX;
    deltaY = endScaleY - startScaleY;
    deltaZ = endScaleZ - startScaleZ;
}

void GActionScaleTo::Update(float time) {
    engine::Transform* t = trans.get();
    if (!liveTarget() || !t) return;
    const float a = Eased(ease, time);
    t->set_localScale({startScaleX + deltaX * a, startScaleY + deltaY * a, startScaleZ + deltaZ * a});
}

// Treats the end scales as factors of the start scale. A start of 2 with a factor of 1.5 gives a
// delta of 1, so the scale ends at 3.
void GActionScaleBy::StartWithTarget(engine::GameObject* go) {
    GActionScaleTo::StartWithTarget(go);
    deltaX = startScaleX * endScaleX - startScaleX;
    deltaY = startScaleY * endScaleY - startScaleY;
    deltaZ = startScaleZ * endScaleZ - startScaleZ;
}

// ---- transparency and colour ----

void GActionFadeTo::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    // Cleared first, so a restart on another object cannot keep writing to the component of the
    // previous one.
    sr = nullptr;
    graphic = nullptr;
    startOpacity = 0;
    if (go) {
        // A sprite renderer takes precedence over a graphic. With neither, both references stay
        // null and Update changes nothing.
        if (auto* s = go->GetComponent<engine::SpriteRenderer>()) {
            sr = s;
            startOpacity = s->color.a;
        } else if (auto* g = go->GetComponent<engine::Graphic>()) {
            graphic = g;
            startOpacity = g->color().a;
        }
    }
    deltaOpacity = endOpacity - startOpacity;
}

void GActionFadeTo::Update(float time) {
    if (!liveTarget()) return;
    const float alpha = startOpacity + Eased(ease, time) * deltaOpacity;
    if (auto* s = sr.get()) {
        s->color.a = alpha;
    } else if (auto* g = graphic.get()) {
        // The colour is read afresh on each tick and only its alpha replaced, so changes others
        // make to red, green and blue survive the fade.
        engine::Color c = g->color();
        c.a = alpha;
        g->set_color(c);
    }
}

void GActionCanvasGroupAlphaFadeTo::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    cg = nullptr;
    graphic = nullptr;
    startOpacity = 0;
    if (go) {
        // A canvas group is preferred, as its alpha covers everything under it; a lone graphic is
        // the fallback.
        if (auto* c = go->GetComponent<engine::CanvasGroup>()) {
            cg = c;
            startOpacity = c->alpha;
        } else if (auto* g = go->GetComponent<engine::Graphic>()) {
            graphic = g;
            startOpacity = g->color().a;
        }
    }
    deltaOpacity = endOpacity - startOpacity;
}

void GActionCanvasGroupAlphaFadeTo::Update(float time) {
    if (!liveTarget()) return;
    const float alpha = startOpacity + Eased(ease, time) * deltaOpacity;
    if (auto* c = cg.get()) {
        c->alpha = alpha;
    } else if (auto* g = graphic.get()) {
        engine::Color col = g->color();
        col.a = alpha;
        g->set_color(col);
    }
}

void GActionTintTo::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    sr = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
    // Without a sprite renderer the colours stay unset, which does no harm because Update returns
    // before using them.
    if (auto* s = sr.get()) {
        startColor = s->color;
        deltaColor = {endColor.r - startColor.r, endColor.g - startColor.g, endColor.b - startColor.b,
                      endColor.a - startColor.a};
    }
}

void GActionTintTo::Update(float time) {
    engine::SpriteRenderer* s = sr.get();
    if (!liveTarget() || !s) return;
    // The tint follows the plain time fraction, with no ease curve, and writes all four channels,
    // so it overrides a fade on the same sprite.
    s->color = {startColor.r + deltaColor.r * time, startColor.g + deltaColor.g * time,
                startColor.b + deltaColor.b * time, startColor.a + deltaColor.a * time};
}

// ---- curve flight ----

namespace {
engine::Vector3 Lerp(const engine::Vector3& a, const engine::Vector3& b, float t) {
    // An eased fraction outside 0 to 1 is held at the ends, so a curve flight never leaves its end
    // points, unlike moves and scales, which follow the overshoot.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}  // namespace

// Blends neighbouring points again and again until one is left. For 0, 0, 10, 10 at t = 0.5, the
// first round gives 0, 5, 10, the second 2.5 and 7.5, and the last 5.
engine::Vector3 GActionBezierTo::Bezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                        engine::Vector3 p3, float t) {
    const engine::Vector3 a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
}

// The object's position is not read: the path runs between the action's own points, in local
// space, and the first Update places the object on it.
void GActionBezierTo::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    trans = TransformOf(go);
}

void GActionBezierTo::Update(float time) {
    engine::Transform* t = trans.get();
    if (!liveTarget() || !t) return;
    t->set_localPosition(Bezier(startPosition, control1, control2, endPosition, Eased(ease, time)));
}

}  // namespace fishing
