/*
 * Drives one fish along a timed route, from its entry to the report that the route has ended. Init
 * turns server times into a local start tick; each Update derives the route time from that tick
 * and interpolates position and rotation, so no movement error builds up from frame to frame.
 * Freezing, running away and being caught work by changing isMoving or the ticks. Screen changes
 * go out as events, while the installed host hooks learn of the end of the route and of fish
 * leaving the screen. The aim methods choose among the anchors and predict where the fish will be.
 */
#include "fishing/battle/movement/FishController.h"

#include <algorithm>
#include <cmath>

#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/movement/DieReason.h"
#include "fishing/battle/movement/FishAnchor.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "framework/hooks/HookSlot.h"
#include "platform/core/Quaternion.h"
#include "platform/ui/Tween.h"

namespace fishing {

namespace {
// Declared but never defined: the type serves only as the key of the hook slot.
struct HostTag;

engine::Vector2 XY(const engine::Vector3& v) { return {v.x, v.y}; }

// Unit length, or zero for a zero vector.
engine::Vector2 Normalized(engine::Vector2 v) {
    // Lengths up to 1e-5 count as zero, so a fish that did not move gives no direction instead of
    // a division by almost nothing.
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-5f ? engine::Vector2(v.x / len, v.y / len) : engine::Vector2();
}

// Sign with 0 counted as positive.
bool NonNegative(float v) { return v >= 0; }
}  // namespace

FishController::Host& FishController::TheHost() { return framework::HookSlot<HostTag, Host>(); }
void FishController::InstallHost(Host host) { TheHost() = std::move(host); }

void FishController::Init(int32_t resId, int32_t id, int32_t pathId, double enterTime, double frozenTime,
                          bool singleMode) {
    cachedTrans = transform();
    fishResId = resId;
    fishId = id;
    isSingleMode = singleMode;
    const records::Fish* cfg = Config::GetFish(resId);
    fishType = cfg ? cfg->fishType : 0;
    moveType = FishType::GetMoveType(resId);
    wave = Path::Get(pathId);
    fishEnterTime = enterTime;
    // Cleared together with endReported_, so a component initialised again starts at normal speed
    // and can report its end once more.
    beginFastTick = 0;
    endReported_ = false;
    if (!wave || wave->path.size() < 2) {
        // The battle only makes fish on known routes; a stray one stays where it is.
        GameLogger::LogWarning("fish " + std::to_string(id) + " has no route " + std::to_string(pathId));
        // With no route, CalcTransform and Update return at once, so nothing below may assume that
        // wave is set.
        wave.reset();
        isMoving = false;
        return;
    }
    const double e = Utils::GetServerTimeElapse(frozenTime);
    // Places the route start on the local millisecond clock. If enterTime is 100 and the elapsed
    // time 103, the start lies 3000 ms in the past and the fish appears three seconds into its
    // route; at 97.5 it lies 2500 ms ahead.
    beginMovingTick = static_cast<int64_t>(static_cast<double>(Utils::Tick()) + (enterTime - e) * 1000.0);
    const engine::Vector2 first = XY(wave->path[0]), second = XY(wave->path[1]);
    ptTail = first;
    ptHead = first + (second - first) * 0.01f;
    isMoving = frozenTime == 0;
    // Called directly because Update skips a frozen fish, which would otherwise never be put on
    // its route.
    CalcTransform();
    if (fishAdaptSetup) fishAdaptSetup();
}

void FishController::Unfreeze(double frozenTime, double unfrozenTime) {
    isMoving = true;
    const double e = Utils::GetServerTimeElapse(frozenTime);
    // Uses the entry time as it was before the freeze, so the shift below must come after it. The
    // route then goes on from the progress reached at frozenTime: entry at 100 and an elapsed time
    // of 103 again give 3000 ms of progress.
    beginMovingTick = static_cast<int64_t>(static_cast<double>(Utils::Tick()) + (fishEnterTime - e) * 1000.0);
    // Moves the entry time by the length of the freeze, so that a later freeze is measured
    // correctly: 100 becomes 105 after a freeze from 103 to 108.
    fishEnterTime += unfrozenTime - frozenTime;
}

// Time after beginFastTick counts four times, and the time before it counts once, so the fish
// speeds up without a jump. With a start at 1000, fast from 3000 and now 3500, the result is 500 *
// 4 + 2000 = 4000 ms instead of 2500.
double FishController::RouteTimeMs() const {
    const int64_t now = Utils::Tick();
    if (beginFastTick <= 0) return static_cast<double>(now - beginMovingTick);
    return static_cast<double>((now - beginFastTick) * 4 + (beginFastTick - beginMovingTick));
}

// Returns false when there is no route or no step left, which Update takes as the end of the
// route. In that case the fish keeps its last position.
bool FishController::CalcTransform() {
    if (!wave) return false;
    const Path& route = *wave;
    const auto& times = route.times;
    const double t = RouteTimeMs() / 1000.0;
    const size_t i = route.StepIndex(t);
    if (i + 1 >= times.size()) return false;
    const double span = static_cast<double>(times[i + 1]) - times[i];
    // Before the start (an entry still ahead) the first step may be empty.
    const float f = span > 0 ? static_cast<float>((t - times[i]) / span) : 0.0f;
    const engine::Vector2 a = XY(route.path[i]), b = XY(route.path[i + 1]);
    // The old head becomes the tail, so ptHead - ptTail is the latest movement; Die uses it as the
    // escape direction of big fish.
    ptTail = ptHead;
    ptHead = a + (b - a) * std::clamp(f, 0.0f, 1.0f);
    cachedTrans->set_localPosition({ptHead.x, ptHead.y, 0});

    if (moveType == FishType::MoveType::TurnAndRotate || moveType == FishType::MoveType::TurnNotRotate) {
        // Takes the shorter way round. From 170 to -170 the difference is -340, which becomes 20,
        // so halfway the angle is 180 and the fish does not spin back through 0.
        float da = route.angles[i + 1] - route.angles[i];
        if (da > 180) da -= 360;
        if (da < -180) da += 360;
        float r = route.angles[i] + f * da;
        // These fish only face one way or the other: 60 degrees gives 0 and 120 gives 180.
        if (moveType == FishType::MoveType::TurnNotRotate) r = (r > -90 && r < 90) ? 0.0f : 180.0f;
        cachedTrans->set_localRotation(engine::Quaternion::Euler(0, 0, r));
        // Calls the setup again when the rotation crosses the vertical, as from 80 to 100 degrees,
        // where |r| - 90 changes sign. prevRotation is updated only afterwards, so the callback
        // still sees the old value.
        if (fishType != 1 && NonNegative(std::abs(prevRotation) - 90) != NonNegative(std::abs(r) - 90) &&
            fishAdaptSetup)
            fishAdaptSetup();
        prevRotation = r;
    }
    CheckInScreen();
    return true;
}

// One edge point inside the view is enough to count as on screen. Events fire only when the state
// changes, not every frame, and a fish without live edge points counts as off screen.
void FishController::CheckInScreen() {
    // Without a perspective camera even a perspective fish is tested by its plain world position.
    const bool perspective = isPerspective && Position::perspectiveCamera();
    bool found = false;
    for (const auto& ref : edgePoints) {
        engine::Transform* edge = ref.get();
        if (!edge) continue;
        engine::Vector2 p;
        if (perspective)
            Position::PerspectiveScreen2View(edge->position(), p);
        else
            p = XY(edge->position());
        if (Position::CheckInScreenView(p)) {
            found = true;
            break;
        }
    }
    if (found && !isInScreen) {
        isInScreen = true;
        EventCenter::Trigger(Events::INNER_FISH_IN_SCREEN, {fishId, fishResId});
    } else if (!found && isInScreen) {
        isInScreen = false;
        if (auto& out = TheHost().fishOutScreen) out(fishId);
        EventCenter::Trigger(Events::INNER_FISH_OUT_SCREEN, {fishId, fishResId});
    }
}

void FishController::Update() {
    if (!isMoving || !wave) return;
    if (CalcTransform()) return;
    if (endReported_) return;  // once: the scene removes the fish
    endReported_ = true;
    if (auto& end = TheHost().fishReachedEnd) end(fishId);
}

// Tweens a progress value from 0 to 1 and blends between two fixed local positions, so z also ends
// at 0. The callers stop route movement first; otherwise CalcTransform would overwrite the
// position each frame.
void FishController::Nudge(engine::Vector2 delta, float seconds, bool cubicOut) {
    engine::Transform* t = cachedTrans ? cachedTrans : transform();
    const engine::Vector3 from = t->localPosition();
    const engine::Vector3 to{from.x + delta.x, from.y + delta.y, 0};
    auto tween = engine::Tween::Float([] { return 0.0f; },
                                      [t, from, to](float v) { t->set_localPosition(from + (to - from) * v); }, 1.0f,
                                      seconds);
    tween->SetEase(cubicOut ? engine::Ease::OutCubic : engine::Ease::Linear).SetTarget(t);
}

void FishController::Die(int32_t reason, float dirx, float diry) {
    const bool big = fishResId >= kFirstBigKind;
    switch (reason) {
        case DieReason::CATCH:
        case DieReason::LASER:
        case DieReason::BOSS_CATCH:
            isMoving = false;
            // Small fish are pushed one view unit along the shot direction. The direction is
            // converted from design to view units before it is normalised, since the two axes
            // scale differently. A zero direction gives no push.
            if (!big && fishResId != kStillCatchKind) Nudge(Normalized(Position::Design2View({dirx, diry})), 0.25f, true);
            break;
        case DieReason::Run:
            if (!big) {
                // Small fish stay on their route and leave at four times the speed; RouteTimeMs
                // reads this tick.
                beginFastTick = Utils::Tick();
            } else {
                isMoving = false;
                // Big fish leave the route and move 16 view units in a straight line within one
                // second.
                Nudge(Normalized(ptHead - ptTail) * 16.0f, 1.0f, false);
            }
            break;
        default:
            break;
    }
}

// Prefers the first live anchor on screen, then the last live one, then the fish itself. The
// result is turned for players at seats 3 and 4.
engine::Vector2 FishController::GetAnchor() const {
    const bool camera = Position::perspectiveCamera() != nullptr;
    FishAnchor* lastAnchor = nullptr;
    for (const auto& ref : anchors) {
        FishAnchor* a = ref.get();
        if (!a) continue;
        lastAnchor = a;
        const engine::Vector3 p = a->WorldPosition();
        if (isPerspective) {
            engine::Vector2 view;
            if (camera && Position::CheckInScreenViewPerspective(XY(p)) && Position::PerspectiveScreen2View(p, view))
                return Position::ConvertPtView(view);
        } else if (Position::CheckInScreenView(XY(p))) {
            return Position::ConvertPtView(XY(p));
        }
    }
    if (!lastAnchor) {
        // No aim points: aim at the fish itself.
        const engine::Transform* t = cachedTrans ? cachedTrans : transform();
        return Position::ConvertPtView(XY(t->position()));
    }
    const engine::Vector3 p = lastAnchor->WorldPosition();
    engine::Vector2 view;
    if (isPerspective && Position::PerspectiveScreen2View(p, view)) return Position::ConvertPtView(view);
    return Position::ConvertPtView(XY(p));
}

engine::Vector2 FishController::CalcNextPosition(float time) const {
    const engine::Vector2 a = GetAnchor();
    if (!isMoving || !wave) return a;
    const auto& times = wave->times;
    const double t = static_cast<double>(Utils::Tick() - beginMovingTick) / 1000.0 + time;
    if (times.size() < 2) return a;
    // Finds the first route time later than t, starting at index 1 so that a previous point always
    // exists. With times 0, 2, 5 and t = 3 it finds index 2, and f = (3 - 2) / 3, about 0.33,
    // between points 1 and 2.
    auto it = std::upper_bound(times.begin() + 1, times.end(), t,
                               [](double v, float s) { return v < static_cast<double>(s); });
    // Past the last time there is no step to interpolate, so the route's end point is returned.
    if (it == times.end()) return XY(wave->path.back());
    const size_t i = static_cast<size_t>(it - times.begin()), c = i - 1;
    const double span = static_cast<double>(times[i]) - times[c];
    const float f = span > 0 ? std::clamp(static_cast<float>((t - times[c]) / span), 0.0f, 1.0f) : 0.0f;
    const engine::Vector2 q = XY(wave->path[c]) + (XY(wave->path[i]) - XY(wave->path[c])) * f;
    const engine::Vector3 local = (cachedTrans ? cachedTrans : transform())->localPosition();
    // Adds the fish's predicted movement to the anchor, which keeps the anchor's offset from the
    // fish's centre.
    return a + q - XY(local);
}

void FishController::SetLockMark(bool isAnim) {
    auto& lockRoot = TheHost().lockRoot;
    // The parent may be null when no hook is installed. Only perspective anchors use it; the
    // others hang the mark on themselves.
    engine::Transform* parent = lockRoot ? lockRoot() : nullptr;
    for (auto& a : anchors)
        if (a) a->SetLockMark(parent, isAnim);
}

void FishController::ClearLockMark() {
    for (auto& a : anchors)
        if (a) a->ClearLockMark();
}
void FishController::SetMatchMark() {
    for (auto& a : anchors)
        if (a) a->SetMatchMark();
}
void FishController::ClearMatchMark() {
    for (auto& a : anchors)
        if (a) a->ClearMatchMark();
}
void FishController::SetTargetMark() {
    for (auto& a : anchors)
        if (a) a->SetTargetMark();
}
void FishController::ClearTargetMark() {
    for (auto& a : anchors)
        if (a) a->ClearTargetMark();
}

}  // namespace fishing
