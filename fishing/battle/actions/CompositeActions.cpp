/*
 * Builds the composite actions: two in a row, two side by side, one repeated a set number of
 * times, and one repeated without end. Lists are folded into nested pairs, so a sequence or spawn
 * holds two children however long its list was. Sequence, spawn and counted repeat translate their
 * own 0 to 1 progress into child progress in Update; the endless repeat passes raw time on in
 * Step. StartWithTarget has to run before either, since it resets the run state. That state lives
 * in the objects, so Clone copies the children as well.
 */
#include <cmath>
#include <stdexcept>

#include "fishing/battle/actions/GActionDelayTime.h"
#include "fishing/battle/actions/GActionInstant.h"
#include "fishing/battle/actions/GActionRepeat.h"
#include "fishing/battle/actions/GActionRepeatForever.h"
#include "fishing/battle/actions/GActionSequence.h"
#include "fishing/battle/actions/GActionSpawn.h"

namespace fishing {

namespace {
// The pair constructors read the children's durations at once, so a null entry has to be stopped
// here, before one is built.
GActionPtr Checked(GActionPtr a) {
    if (!a) throw std::invalid_argument("an action list holds no action");
    return a;
}

// Folds from the left: {a, b, c} becomes ((a, b), c). A single action is paired with a do-nothing
// base action, because a pair needs two children.
template <class Pair>
GActionPtr Fold(const std::vector<GActionPtr>& values) {
    if (values.empty()) throw std::invalid_argument("an action list needs at least one action");
    if (values.size() == 1) return Pair::CreateWithTwoActions(Checked(values[0]), std::make_shared<GAction>());
    GActionPtr acc = Pair::CreateWithTwoActions(Checked(values[0]), Checked(values[1]));
    for (size_t i = 2; i < values.size(); ++i) acc = Pair::CreateWithTwoActions(acc, Checked(values[i]));
    return acc;
}

// The base action's Clone returns null, and Fold uses base actions as filler, so null is replaced
// by a fresh base action. Without this, cloning a one-element list would hand the pair constructor
// a null child.
GActionPtr CloneOrBase(const GActionPtr& a) {
    GActionPtr c = a->Clone();
    return c ? c : std::make_shared<GAction>();
}
}  // namespace

// ---- sequence ----

GActionSequence::GActionSequence(GActionPtr one, GActionPtr two)
    : GActionInterval(one->duration + two->duration), actions{std::move(one), std::move(two)} {}

GActionPtr GActionSequence::Create(const std::vector<GActionPtr>& values) { return Fold<GActionSequence>(values); }

GActionPtr GActionSequence::CreateWithTwoActions(GActionPtr actionOne, GActionPtr actionTwo) {
    return std::make_shared<GActionSequence>(Checked(std::move(actionOne)), Checked(std::move(actionTwo)));
}

GActionPtr GActionSequence::Clone() const {
    return std::make_shared<GActionSequence>(CloneOrBase(actions[0]), CloneOrBase(actions[1]));
}

void GActionSequence::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    // The share of the total time that belongs to the first child: durations 1 and 3 give 0.25. At
    // progress 0.625 the second child is then at (0.625 - 0.25) / 0.75 = 0.5.
    split = actions[0]->duration / duration;
    // -1 means no child has started yet; afterwards last is the index of the child updated most
    // recently.
    last = -1;
}

void GActionSequence::Stop() {
    // The child at last is the one to stop: Update already stopped the first child when it handed
    // over to the second.
    if (last != -1) actions[static_cast<size_t>(last)]->Stop();
    GActionInterval::Stop();
}

void GActionSequence::Update(float time) {
    int found;
    float progress;
    if (time < split) {
        found = 0;
        progress = split != 0 ? time / split : 1;
        if (last == 1) {
            // Played backwards into the first child.
            actions[1]->Update(0);
            actions[1]->Stop();
        }
    } else {
        found = 1;
        // A split of 1 leaves the second child no time of its own, so it goes straight to its end
        // instead of dividing by zero.
        progress = split == 1 ? 1 : (time - split) / (1 - split);
        if (last == -1) {
            // The first child was skipped within one step: it still starts, ends and stops.
            actions[0]->StartWithTarget(liveTarget());
            actions[0]->Update(1);
            actions[0]->Stop();
        } else if (last == 0) {
            actions[0]->Update(1);
            actions[0]->Stop();
        }
    }
    GAction& child = *actions[static_cast<size_t>(found)];
    // Keeps a finished child from being updated again on later steps while it is still the current
    // one.
    if (found == last && child.IsDone()) return;
    // A child's callback may have destroyed the target.
    engine::GameObject* go = liveTarget();
    if (!go) return;
    // A child starts once, on the step that switches to it; last is set after its Update, so that
    // step still sees the old index.
    if (found != last) child.StartWithTarget(go);
    child.Update(progress);
    last = found;
}

// ---- spawn ----

GActionSpawn::GActionSpawn(GActionPtr one, GActionPtr two)
    : GActionInterval(std::max(one->duration, two->duration)), _one(std::move(one)), _two(std::move(two)) {
    // Read through the members, because the parameters have already been moved from. The shorter
    // side gets a delay behind it so that one progress value fits both: with 2 and 5, the first
    // becomes a sequence of itself and a delay of 3.
    const float d1 = _one->duration, d2 = _two->duration;
    if (d1 > d2)
        _two = GActionSequence::CreateWithTwoActions(_two, std::make_shared<GActionDelayTime>(d1 - d2));
    else if (d2 > d1)
        _one = GActionSequence::CreateWithTwoActions(_one, std::make_shared<GActionDelayTime>(d2 - d1));
}

GActionPtr GActionSpawn::Create(const std::vector<GActionPtr>& values) { return Fold<GActionSpawn>(values); }

GActionPtr GActionSpawn::CreateWithTwoActions(GActionPtr actionOne, GActionPtr actionTwo) {
    return std::make_shared<GActionSpawn>(Checked(std::move(actionOne)), Checked(std::move(actionTwo)));
}

GActionPtr GActionSpawn::Clone() const {
    return std::make_shared<GActionSpawn>(CloneOrBase(_one), CloneOrBase(_two));
}

void GActionSpawn::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    _one->StartWithTarget(go);
    _two->StartWithTarget(go);
}

void GActionSpawn::Stop() {
    _one->Stop();
    _two->Stop();
    GActionInterval::Stop();
}

void GActionSpawn::Update(float time) {
    _one->Update(time);
    // The first child's update may have destroyed the target, in which case the second is skipped.
    if (liveTarget()) _two->Update(time);
}

// ---- repeat ----

GActionRepeat::GActionRepeat(GActionPtr action, uint32_t times)
    : GActionInterval(Checked(action)->duration * static_cast<float>(times)), _innerAction(std::move(action)),
      count_(times) {
    // For an instant child, StartWithTarget gives one start and the loop in Update restarts it up
    // to _times times, so a count of 3 is kept as 2.
    _actionInstant = dynamic_cast<GActionInstant*>(_innerAction.get()) != nullptr;
    // A count of 0 over an instant action stays 0: lowering it would wrap to four billion calls.
    _times = _actionInstant ? (times > 0 ? times - 1 : 0) : times;
}

// Passes the count as given, not _times, which the constructor would lower a second time for an
// instant child.
GActionPtr GActionRepeat::Clone() const { return std::make_shared<GActionRepeat>(CloneOrBase(_innerAction), count_); }

void GActionRepeat::StartWithTarget(engine::GameObject* go) {
    _total = 0;
    // The progress at which the current run ends. A child of duration 2 repeated 4 times has a
    // share of 0.25, so the ends lie at 0.25, 0.5, 0.75 and 1.
    _nextDt = _innerAction->duration / duration;
    GActionInterval::StartWithTarget(go);
    _innerAction->StartWithTarget(go);
}

void GActionRepeat::Stop() {
    _innerAction->Stop();
    GActionInterval::Stop();
}

void GActionRepeat::Update(float time) {
    const float share = _innerAction->duration / duration;
    if (time < _nextDt) {
        float whole;
        // The fraction of times * time is the progress within the current run: 4 runs at 0.3 give
        // 1.2, so the child is at 0.2.
        _innerAction->Update(std::modf(static_cast<float>(_times) * time, &whole));
        return;
    }
    if (time > _nextDt) {
        // One long step can pass several run ends. Each is finished, stopped and restarted in turn
        // until _nextDt is no longer behind time.
        while (_total < _times) {
            _innerAction->Update(1);
            ++_total;
            _innerAction->Stop();
            _innerAction->StartWithTarget(liveTarget());
            _nextDt = share * static_cast<float>(_total + 1);
            if (!(_nextDt < time)) break;
        }
    }
    // The last run ends exactly at 1, which the loop's strict comparison leaves uncounted;
    // counting it here lets the branch below finish and stop the child.
    if (time >= 1 && _total < _times) ++_total;
    if (_actionInstant) return;
    if (_total == _times) {
        _innerAction->Update(1);
        _innerAction->Stop();
    } else {
        _innerAction->Update(time - (_nextDt - share));
    }
}

// ---- repeat forever ----

GActionRepeatForever::GActionRepeatForever(GActionPtr action) : GActionInterval(0) {
    // The cast yields null for a null action as well as for one that is not timed, so one test
    // refuses both.
    _innerAction = std::dynamic_pointer_cast<GActionInterval>(action);
    if (!_innerAction) throw std::invalid_argument("RepeatForever needs a timed action");
}

GActionPtr GActionRepeatForever::Clone() const { return std::make_shared<GActionRepeatForever>(CloneOrBase(_innerAction)); }

void GActionRepeatForever::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    _innerAction->StartWithTarget(go);
}

void GActionRepeatForever::Stop() {
    _innerAction->Stop();
    GActionInterval::Stop();
}

void GActionRepeatForever::Step(float dt) {
    GActionInterval& inner = *_innerAction;
    inner.Step(dt);
    if (!inner.IsDone()) return;
    // Time past the child's end is carried into the next run, so the loop does not drift: duration
    // 1 and elapsed 1.05 carry 0.05. An overshoot longer than a whole run is cut to its remainder,
    // 1.3 to 0.3, and the skipped runs are not played.
    float d = inner.elapsed - inner.duration;
    if (d > inner.duration) d = std::fmod(d, inner.duration);
    inner.StartWithTarget(liveTarget());
    inner.Step(0);
    inner.Step(d);
}

}  // namespace fishing
