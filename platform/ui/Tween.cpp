/*
 * Runs tweens from the frame loop. The factories and Sequence::Create add each tween to
 * TweenRunner, whose render hook calls Tick; Tick calls Step, and a result of 0 or more means the
 * tween ended with that much time left, so Finish runs the completion callback. A Sequence drives
 * its items through the same Step and hands the leftover time from one to the next. Setters and
 * callbacks may make or kill tweens at any point, so active state is checked again after they run
 * and lists are walked as copies.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <tweeny/tweeny.h>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

// ---- the frame loop's list ----

struct TweenRunner {
    std::vector<std::shared_ptr<Tween>> running;
    // 0 means no render hook is registered yet; Add registers one for the first tween.
    int hook = 0;

    static TweenRunner& Get() {
        static TweenRunner r;
        static const bool hooked = [] {
            Engine::AddResetHook([] {
                auto& self = TweenRunner::Get();
                self.running.clear();
                // Without this, Add would take the old hook for a live one and tweens made after a
                // reset would never tick.
                self.hook = 0;  // the engine dropped its render hooks
            });
            return true;
        }();
        (void)hooked;
        return r;
    }

    void Add(std::shared_ptr<Tween> t) {
        if (!hook) hook = Engine::AddRenderHook([] { TweenRunner::Get().Tick(Time::deltaTime()); });
        running.push_back(std::move(t));
    }

    static void Guarded(const char* what, const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("tween ") + what + ": " + e.what());
        }
    }

    void Tick(float dt) {
        const int64_t frame = Time::frameCount();
        auto now = running;  // tweens made or killed meanwhile change `running`, not this pass
        for (auto& t : now) {
            // Skipping the frame of creation leaves the caller time to set ease, target and
            // callback or to append the tween to a sequence.
            if (!t->IsActive() || t->inSequence_ || t->createdFrame_ == frame) continue;
            // Checked before Step, so nothing is written for a destroyed target; setting killed_
            // directly also skips the completion callback.
            if (!t->Alive()) {
                t->killed_ = true;
                continue;
            }
            Guarded("step", [&] {
                // Step's setter may have killed the tween, hence the second IsActive.
                if (t->Step(dt) >= 0 && t->IsActive()) t->Finish();
            });
        }
        // Tweens added during the pass are in this list and still active, so they stay; those
        // handed to a sequence leave it here.
        std::erase_if(running, [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->inSequence_; });
    }
};

Tween::Tween() : createdFrame_(Time::frameCount()) {}
Tween::~Tween() = default;

// hasTarget_ tells a tween that never had a target, which counts as alive, from one whose target
// is gone; the Ref alone is empty in both cases.
bool Tween::Alive() const { return !hasTarget_ || static_cast<bool>(target_); }

void Tween::Finish() {
    if (completed_ || killed_) return;
    // Set before the callback, so a Kill or Finish from inside it returns at once and the callback
    // can't run twice.
    completed_ = true;
    if (onComplete_ && Alive()) {
        // Called through a copy, because the callback may replace onComplete_ while it runs.
        auto fn = onComplete_;
        fn();
    }
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete && Alive()) {
        JumpToEnd();
        Finish();
    }
    // Comes last, since Finish does nothing once killed_ is set. After Kill(true) on a live tween
    // both flags are set.
    killed_ = true;
}

int Tween::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const void* id = target->life().get();
    int n = 0;
    // A copy, as completion callbacks may add tweens; those new ones aren't killed by this call.
    auto list = TweenRunner::Get().running;
    for (auto& t : list)
        if (t->IsActive() && t->hasTarget_ && t->target_.identity() == id) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int Tween::KillAll(bool complete) {
    int n = 0;
    auto list = TweenRunner::Get().running;
    for (auto& t : list)
        if (t->IsActive() && !t->inSequence_) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

size_t Tween::ActiveCount() {
    size_t n = 0;
    for (auto& t : TweenRunner::Get().running) n += t->IsActive() && !t->inSequence_;
    return n;
}

// ---- float tweens ----

namespace {

// p is below 1 here, because ValueTween writes the end value itself. OutQuad from 0 to 1 at p =
// 0.5 gives 0.75; OutBack goes past the end value before settling.
float Eased(Ease e, float p, float from, float to) {
    using E = tweeny::easing;
    switch (e) {
    case Ease::Linear: return E::linear.run(p, from, to);
    case Ease::InQuad: return E::quadraticIn.run(p, from, to);
    case Ease::OutQuad: return E::quadraticOut.run(p, from, to);
    case Ease::InOutQuad: return E::quadraticInOut.run(p, from, to);
    case Ease::InCubic: return E::cubicIn.run(p, from, to);
    case Ease::OutCubic: return E::cubicOut.run(p, from, to);
    case Ease::InOutCubic: return E::cubicInOut.run(p, from, to);
    case Ease::OutBack: return E::backOut.run(p, from, to);
    }
    return to;
}

// Several floats (a scale's three axes) from their values at the first step to theirs at the end.
class ValueTween final : public Tween {
public:
    using Getter = std::function<std::vector<float>()>;
    using Setter = std::function<void(const std::vector<float>&)>;
    // A duration that is negative, zero or not finite becomes 0, so the first step writes the end
    // value.
    ValueTween(Getter get, Setter set, std::vector<float> end, float duration)
        : get_(std::move(get)), set_(std::move(set)), end_(std::move(end)),
          duration_(std::isfinite(duration) && duration > 0 ? duration : 0) {}

    float Duration() const override { return duration_; }

protected:
    float Step(float dt) override {
        if (!started_) {
            start_ = get_();
            // Guards the per-index loop below against a getter that returns fewer values than end_
            // holds.
            start_.resize(end_.size());
            started_ = true;
        }
        elapsed_ += dt;
        // The small margin absorbs rounding in the summed frame times. As elapsed_ may then be
        // just short of duration_, the leftover is held at 0, since a negative result would mean
        // still running. With duration 0.15 and elapsed 0.17 it is 0.02.
        if (elapsed_ + 1e-6f >= duration_) {
            set_(end_);
            return elapsed_ - duration_ > 0 ? elapsed_ - duration_ : 0;
        }
        const float p = elapsed_ / duration_;
        std::vector<float> v(end_.size());
        for (size_t i = 0; i < v.size(); ++i) v[i] = Eased(ease_, p, start_[i], end_[i]);
        set_(v);
        return -1;
    }
    void JumpToEnd() override { set_(end_); }

private:
    Getter get_;
    Setter set_;
    std::vector<float> end_;
    std::vector<float> start_;
    float duration_;
    bool started_ = false;
};

}  // namespace

std::shared_ptr<Tween> Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                    float duration) {
    // An empty getter starts from 0 and an empty setter writes nothing. The tween has no target of
    // its own: if the functions touch an object, name it with SetTarget so the tween is dropped
    // with it.
    auto t = std::make_shared<ValueTween>([g = std::move(getter)] { return std::vector<float>{g ? g() : 0.0f}; },
                                          [s = std::move(setter)](const std::vector<float>& v) {
                                              if (s) s(v[0]);
                                          },
                                          std::vector<float>{endValue}, duration);
    TweenRunner::Get().Add(t);
    return t;
}

std::shared_ptr<Tween> Tween::Scale(Transform* transform, const Vector3& endValue, float duration) {
    Ref<Transform> ref(transform);
    auto t = std::make_shared<ValueTween>(
        [ref] {
            Vector3 s = ref ? ref->localScale() : Vector3();
            return std::vector<float>{s.x, s.y, s.z};
        },
        [ref](const std::vector<float>& v) {
            if (ref) ref->set_localScale({v[0], v[1], v[2]});
        },
        std::vector<float>{endValue.x, endValue.y, endValue.z}, duration);
    // A null transform leaves the tween without a target: it runs its full time, writes nothing
    // and still completes.
    t->SetTarget(transform);
    TweenRunner::Get().Add(t);
    return t;
}

std::shared_ptr<Tween> Tween::Scale(Transform* transform, float endValue, float duration) {
    return Scale(transform, Vector3(endValue, endValue, endValue), duration);
}

// ---- sequences ----

std::shared_ptr<Sequence> Sequence::Create() {
    auto s = std::shared_ptr<Sequence>(new Sequence());
    TweenRunner::Get().Add(s);
    return s;
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
    // Null and the sequence itself are ignored. A tween that had already started keeps its
    // progress and goes on from there.
    if (tween && tween.get() != this) {
        tween->inSequence_ = true;
        items_.push_back({std::move(tween), 0, nullptr});
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    items_.push_back({nullptr, std::isfinite(seconds) && seconds > 0 ? seconds : 0, nullptr});
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // With interval 0 the item takes no time and passes the whole dt on.
    items_.push_back({nullptr, 0, std::move(fn)});
    return *this;
}

float Sequence::Duration() const {
    float d = 0;
    for (auto& i : items_) d += i.tween ? i.tween->Duration() : i.interval;
    return d;
}

bool Sequence::Alive() const {
    if (!Tween::Alive()) return false;
    if (current_ < items_.size() && items_[current_].tween) return items_[current_].tween->Alive();
    return true;
}

void Sequence::EndItem(Item& item) {
    if (item.tween) {
        if (item.tween->IsActive()) item.tween->Finish();
    } else if (item.callback) {
        // The callback may append to this sequence and so move items_, which would destroy the
        // function being run; the copy outlives that. The item reference must not be used
        // afterwards.
        auto fn = item.callback;
        fn();
    }
}

float Sequence::Step(float dt) {
    elapsed_ += dt;
    while (current_ < items_.size()) {
        // Checked for each item, since a later one can begin in the middle of a frame. Kill(false)
        // with -1 keeps Tick from completing the sequence.
        if (!Alive()) {
            Kill(false);
            return -1;
        }
        Item& item = items_[current_];
        float left;
        if (item.tween) {
            left = item.tween->IsActive() ? item.tween->Step(dt) : dt;
        } else {
            intervalElapsed_ += dt;
            left = intervalElapsed_ + 1e-6f >= item.interval ? std::max(0.0f, intervalElapsed_ - item.interval) : -1;
        }
        if (left < 0) return -1;
        EndItem(item);
        if (!IsActive()) return -1;  // a callback killed the sequence
        ++current_;
        intervalElapsed_ = 0;
        // The next item starts in this frame with what is left: if a 0.15 tween stood at 0.14 and
        // dt is 0.03, its successor gets 0.02.
        dt = left;
    }
    return dt;
}

// Goes on from the current item in order, completing each tween before the next one jumps, so the
// last value written to a shared target wins. Intervals are passed over, callbacks run, and tweens
// with a destroyed target are skipped.
void Sequence::JumpToEnd() {
    while (current_ < items_.size()) {
        Item& item = items_[current_];
        if (item.tween && item.tween->IsActive() && item.tween->Alive()) item.tween->JumpToEnd();
        if (!item.tween || item.tween->Alive()) EndItem(item);
        ++current_;
    }
}

}  // namespace engine
