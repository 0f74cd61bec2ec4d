#pragma once
// An action changes one scene object over time. GActionManager owns the running ones, keyed by
// their object, and steps them once a frame from the fishing pump. Timed actions derive from
// GActionInterval, instant ones from GActionInstant; composites (sequence, spawn, repeats) start,
// update and stop their children themselves.
//
// The base is a valid action that does nothing and is done at once; composites use it as filler.
// An action object runs on one object at a time: running it twice shares its state.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fishing/battle/actions/EaseType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace fishing {

class GAction;
using GActionPtr = std::shared_ptr<GAction>;

class GAction : public std::enable_shared_from_this<GAction> {
public:
    using CallBack = std::function<void()>;

    GAction() = default;
    virtual ~GAction() = default;
    GAction(const GAction&) = delete;
    GAction& operator=(const GAction&) = delete;

    bool markDelete = false;
    float duration = 0;
    engine::Ref<engine::GameObject> target;
    EaseType ease = EaseType::Linear;

    // A new, unstarted action of the same kind and parameters (null for the base).
    virtual GActionPtr Clone() const { return nullptr; }
    virtual bool IsDone() const { return true; }
    virtual void StartWithTarget(engine::GameObject* go) { target = go; }
    virtual void Step(float /*dt*/) {}
    virtual void Stop() { target.reset(); }
    // progress from 0 to 1
    virtual void Update(float /*time*/) {}
    // Sets the curve and returns this action, for chaining after a factory.
    GActionPtr Ease(EaseType e) {
        ease = e;
        return shared_from_this();
    }

    // Factories; each returns a new, unstarted action.
    static GActionPtr Show();
    static GActionPtr Hide();
    static GActionPtr RemoveSelf();
    static GActionPtr FlipX();
    static GActionPtr FlipY();
    static GActionPtr CallFunc(CallBack cb);
    static GActionPtr DelayTime(float interval);
    static GActionPtr MoveBy(float duration, engine::Vector2 deltaPosition, bool worldPosition = false);
    static GActionPtr MoveTo(float duration, engine::Vector3 endPosition, bool worldPosition = false);
    static GActionPtr RotateBy(float duration, float deltaAngle);
    static GActionPtr RotateTo(float duration, float destAngle);
    static GActionPtr RotateBy3d(float duration, float deltaAngleX, float deltaAngleY, float deltaAngleZ);
    static GActionPtr ScaleTo(float duration, float sx, float sy, float sz = 1);
    static GActionPtr ScaleBy(float duration, float sx, float sy, float sz = 1);
    static GActionPtr FadeTo(float duration, float alpha);
    static GActionPtr CanvasGroupAlphaFadeTo(float duration, float alpha);
    static GActionPtr TintTo(float duration, float r, float g, float b);
    static GActionPtr BlendTo(float duration, float a);
    static GActionPtr Flash();
    static GActionPtr BezierTo(float duration, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                               engine::Vector3 p3);
    // At least one action (std::invalid_argument otherwise).
    static GActionPtr Sequence(const std::vector<GActionPtr>& arr);
    static GActionPtr Spawn(const std::vector<GActionPtr>& arr);
    static GActionPtr Repeat(GActionPtr act, uint32_t times);
    // A timed action (std::invalid_argument otherwise).
    static GActionPtr RepeatForever(GActionPtr act);

protected:
    // The target while it lives.
    engine::GameObject* liveTarget() const { return target.get(); }
};

}  // namespace fishing
