#pragma once
// Tweens: values driven from where they are to an end value over a duration, on game (scaled)
// time, by the frame loop (after LateUpdate). Interpolation and easing come from tweeny.
//
//   auto s = Sequence::Create();
//   s->Append(Tween::Scale(window->transform(), 1.05f, 0.15f))
//     .Append(Tween::Scale(window->transform(), 1.0f, 0.1f));
//   s->OnComplete([] { ... });
//
// Rules:
//   - A tween starts counting on the frame after the one it was made in, and reads its start
//     value then (a sequence's steps read theirs when they begin). Time left over when a step
//     ends goes on into the next step.
//   - The default ease is OutQuad (fast at first, settling at the end); SetEase changes it.
//   - Kill(false) stops a tween where it is, with no callback; Kill(true) first jumps it (and a
//     sequence's remaining steps, in order) to the end and calls the completion callbacks.
//     Tween::Kill(target) does either to every tween whose target is that object.
//   - A tween whose target (the transform of Scale, or what SetTarget named) is destroyed is
//     dropped at its next step, silently: no value is written and no callback runs. A sequence
//     drops the same way when its own target or the target of its running step is gone.
//   - A tween appended to a sequence is run by that sequence only.
// The frame loop holds every running tween; callers may keep the handle or drop it.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

namespace engine {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    static constexpr Ease kDefaultEase = Ease::OutQuad;
    virtual ~Tween();

    // A float from getter() to endValue, written through setter.
    static std::shared_ptr<Tween> Float(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                        float duration);
    // The transform's local scale to (endValue, endValue, endValue), or to a vector.
    static std::shared_ptr<Tween> Scale(Transform* transform, float endValue, float duration);
    static std::shared_ptr<Tween> Scale(Transform* transform, const Vector3& endValue, float duration);

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& SetTarget(Object* target) {
        target_ = target;
        hasTarget_ = target != nullptr;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }

    void Kill(bool complete = false);
    // Running: neither completed nor killed.
    bool IsActive() const { return !killed_ && !completed_; }
    bool IsComplete() const { return completed_; }
    virtual float Duration() const = 0;
    float Elapsed() const { return elapsed_; }
    Ease ease() const { return ease_; }

    // Every running tween whose target is this object; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    // Tweens the frame loop runs (not counting those inside sequences).
    static size_t ActiveCount();

protected:
    Tween();
    // Advances by dt; returns the time left over once the tween ended, or a negative value
    // while it runs.
    virtual float Step(float dt) = 0;
    // Jumps to the end (values only).
    virtual void JumpToEnd() = 0;
    // Whether every object it would touch now is alive.
    virtual bool Alive() const;
    // Marks completed and calls the callback.
    void Finish();
    float elapsed_ = 0;
    Ease ease_ = kDefaultEase;

private:
    friend class Sequence;
    friend struct TweenRunner;
    Ref<Object> target_;
    bool hasTarget_ = false;
    bool killed_ = false;
    bool completed_ = false;
    bool inSequence_ = false;
    int64_t createdFrame_ = 0;
    std::function<void()> onComplete_;
};

class Sequence final : public Tween {
public:
    static std::shared_ptr<Sequence> Create();

    // The tween runs as the next step (and no longer on its own).
    Sequence& Append(std::shared_ptr<Tween> tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);

    float Duration() const override;

protected:
    float Step(float dt) override;
    void JumpToEnd() override;
    bool Alive() const override;

private:
    struct Item {
        std::shared_ptr<Tween> tween;
        float interval = 0;
        std::function<void()> callback;
    };
    // Ends the current step: completes its tween or calls its callback.
    void EndItem(Item& item);
    std::vector<Item> items_;
    size_t current_ = 0;
    float intervalElapsed_ = 0;
};

}  // namespace engine
