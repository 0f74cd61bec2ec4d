/*
 * Builds the concrete action for each factory and returns it as a shared GAction pointer, so
 * callers can compose actions without including the concrete classes. Shared ownership matters
 * beyond lifetime: Ease calls shared_from_this, which needs the object to be held by a shared_ptr.
 * Arguments are passed on unchecked here; the list and repeat factories rely on the composite
 * classes to throw.
 */
#include "fishing/battle/actions/GAction.h"

#include "fishing/battle/actions/GActionBezierTo.h"
#include "fishing/battle/actions/GActionBlendTo.h"
#include "fishing/battle/actions/GActionCallFunc.h"
#include "fishing/battle/actions/GActionCanvasGroupAlphaFadeTo.h"
#include "fishing/battle/actions/GActionDelayTime.h"
#include "fishing/battle/actions/GActionFadeTo.h"
#include "fishing/battle/actions/GActionFlash.h"
#include "fishing/battle/actions/GActionFlipX.h"
#include "fishing/battle/actions/GActionFlipY.h"
#include "fishing/battle/actions/GActionHide.h"
#include "fishing/battle/actions/GActionMoveTo.h"
#include "fishing/battle/actions/GActionRemoveSelf.h"
#include "fishing/battle/actions/GActionRepeat.h"
#include "fishing/battle/actions/GActionRepeatForever.h"
#include "fishing/battle/actions/GActionRotateBy.h"
#include "fishing/battle/actions/GActionRotateBy3d.h"
#include "fishing/battle/actions/GActionRotateTo.h"
#include "fishing/battle/actions/GActionScaleBy.h"
#include "fishing/battle/actions/GActionSequence.h"
#include "fishing/battle/actions/GActionShow.h"
#include "fishing/battle/actions/GActionSpawn.h"
#include "fishing/battle/actions/GActionTintTo.h"

namespace fishing {

// A new object per call, even without parameters, because an action stores its target and curve; a
// common instance would mix the state of its users.
GActionPtr GAction::Show() { return std::make_shared<GActionShow>(); }
GActionPtr GAction::Hide() { return std::make_shared<GActionHide>(); }
GActionPtr GAction::RemoveSelf() { return std::make_shared<GActionRemoveSelf>(); }
GActionPtr GAction::FlipX() { return std::make_shared<GActionFlipX>(); }
GActionPtr GAction::FlipY() { return std::make_shared<GActionFlipY>(); }
// The callback is taken by value and moved on, which avoids a second copy of whatever it captured.
GActionPtr GAction::CallFunc(CallBack cb) { return std::make_shared<GActionCallFunc>(std::move(cb)); }
GActionPtr GAction::DelayTime(float interval) { return std::make_shared<GActionDelayTime>(interval); }
// The delta is 2D and gets a z of 0, whereas MoveTo takes its z from the caller.
GActionPtr GAction::MoveBy(float d, engine::Vector2 delta, bool world) {
    return std::make_shared<GActionMoveBy>(d, engine::Vector3(delta.x, delta.y, 0), world);
}
GActionPtr GAction::MoveTo(float d, engine::Vector3 end, bool world) {
    return std::make_shared<GActionMoveTo>(d, end, world);
}
GActionPtr GAction::RotateBy(float d, float delta) { return std::make_shared<GActionRotateBy>(d, delta); }
GActionPtr GAction::RotateTo(float d, float dest) { return std::make_shared<GActionRotateTo>(d, dest); }
GActionPtr GAction::RotateBy3d(float d, float x, float y, float z) {
    return std::make_shared<GActionRotateBy3d>(d, x, y, z);
}
// A call that leaves out sz passes the header's default of 1, so ScaleTo(d, 2, 2) hands over 2, 2,
// 1.
GActionPtr GAction::ScaleTo(float d, float sx, float sy, float sz) { return std::make_shared<GActionScaleTo>(d, sx, sy, sz); }
GActionPtr GAction::ScaleBy(float d, float sx, float sy, float sz) { return std::make_shared<GActionScaleBy>(d, sx, sy, sz); }
GActionPtr GAction::FadeTo(float d, float alpha) { return std::make_shared<GActionFadeTo>(d, alpha); }
GActionPtr GAction::CanvasGroupAlphaFadeTo(float d, float alpha) {
    return std::make_shared<GActionCanvasGroupAlphaFadeTo>(d, alpha);
}
GActionPtr GAction::TintTo(float d, float r, float g, float b) { return std::make_shared<GActionTintTo>(d, r, g, b); }
GActionPtr GAction::BlendTo(float d, float a) { return std::make_shared<GActionBlendTo>(d, a); }
GActionPtr GAction::Flash() { return std::make_shared<GActionFlash>(); }
GActionPtr GAction::BezierTo(float d, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3) {
    return std::make_shared<GActionBezierTo>(d, p0, p1, p2, p3);
}
// Goes through Create because a list must first be folded into nested pairs. An empty list or a
// null entry throws std::invalid_argument.
GActionPtr GAction::Sequence(const std::vector<GActionPtr>& arr) { return GActionSequence::Create(arr); }
// Folded like a sequence, but the shorter side of each pair is padded with a delay, so children of
// 1, 2 and 5 run as one action of 5.
GActionPtr GAction::Spawn(const std::vector<GActionPtr>& arr) { return GActionSpawn::Create(arr); }
// The given action becomes the child itself, not a clone, so it should not be run elsewhere
// meanwhile. A timed action of 2 repeated 3 times gets a duration of 6; a null one throws
// std::invalid_argument.
GActionPtr GAction::Repeat(GActionPtr act, uint32_t times) { return std::make_shared<GActionRepeat>(std::move(act), times); }
// The constructor refuses null and instant actions, because the loop relies on the child's elapsed
// time and duration to know when to restart it.
GActionPtr GAction::RepeatForever(GActionPtr act) { return std::make_shared<GActionRepeatForever>(std::move(act)); }

}  // namespace fishing
