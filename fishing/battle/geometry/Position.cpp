/*
 * Computes the table's sizes, seat anchors and conversion factors once per Init and keeps them in
 * static fields that the lookups and conversions read. Init works from the canvas, the main camera
 * and the screen size, and rebuilds the routes last, when the view size has changed. Until Init
 * has succeeded the sizes are 0, so conversions that divide by them need it to run first. The
 * perspective camera is held apart in its own slot, set from outside and cleared by Reset.
 */
#include "fishing/battle/geometry/Position.h"

#include <mutex>

#include "fishing/battle/routes/Path.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace fishing {

namespace {
// The first call also registers the engine reset hook, exactly once. The hook runs Reset, which
// calls this function again; that works because the registration has finished by then.
engine::Ref<engine::Camera>& PerspectiveSlot() {
    static engine::Ref<engine::Camera> camera;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { Position::Reset(); }); });
    return camera;
}

// Seat ids count from 1 and the array from 0, so seat 3 reads points[2]. The range check keeps a
// bad id from indexing outside the array.
engine::Vector2 At(const Position::Points& points, int seatId) {
    if (seatId < 1 || seatId > 4) return {};
    return points[static_cast<size_t>(seatId - 1)];
}

// Seats 1 and 2 sit at the bottom: their derived points lie above the seat point.
void Offset(Position::Points& out, const Position::Points& from, float k) {
    for (size_t i = 0; i < 4; ++i) out[i] = {from[i].x, i < 2 ? from[i].y + k : from[i].y - k};
}

// Seats 3 and 4 sit at the top edge, so their players see the table turned. The answer follows
// Game::seatId at the time of the call and is not stored.
bool FarSide() { return Game::seatId > 2; }
}  // namespace

void Position::Init() {
    // Called only for its side effect: the reset hook is registered even if Init returns early
    // below.
    PerspectiveSlot();
    engine::GameObject* canvas = engine::GameObject::Find("/main_canvas");
    if (!canvas) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(canvas->transform());
    engine::Camera* camera = engine::Camera::main();
    const int sw = engine::Screen::width(), sh = engine::Screen::height();
    // A missing camera or an empty screen would give infinite factors everywhere.
    if (!rect || !camera || sw <= 0 || sh <= 0) return;

    // Kept before the fields are overwritten, for the comparison at the end that decides on the
    // route rebuild.
    const float oldViewWidth = viewWidth, oldViewHeight = viewHeight;
    const engine::Rect r = rect->rect();
    uiWidth = r.width;
    uiHeight = r.height;
    // orthographicSize is half the visible height, and the width follows the screen's aspect
    // ratio. With size 3.2 on a 1136 x 640 screen the view is 6.4 high and 6.4 / 640 * 1136 =
    // 11.36 wide.
    viewHeight = 2 * camera->orthographicSize;
    viewWidth = viewHeight / static_cast<float>(sh) * static_cast<float>(sw);
    halfUIWidth = uiWidth / 2;
    halfUIHeight = uiHeight / 2;
    halfViewWidth = viewWidth / 2;
    halfViewHeight = viewHeight / 2;

    const float W = uiWidth, h = halfUIHeight, Wv = viewWidth, hv = halfViewHeight, hw = halfUIWidth;
    // Seats run counter-clockwise from bottom left: 1 bottom left, 2 bottom right, 3 top right, 4
    // top left. Opposite seats are therefore two apart, which GetRelativeSeat relies on, and
    // Offset needs the bottom seats first.
    seatPosUI = {{{-0.2f * W, -h}, {0.2f * W, -h}, {0.2f * W, h}, {-0.2f * W, h}}};
    seatPosView = {{{-0.2f * Wv, -hv}, {0.2f * Wv, -hv}, {0.2f * Wv, hv}, {-0.2f * Wv, hv}}};
    // The offsets point towards the middle of the table. With a half height of 320, seat 1 gets y
    // = -320 + 26 = -294 and seat 3 gets 320 - 26 = 294.
    Offset(batteryPosUI, seatPosUI, 26);
    Offset(firePosUI, seatPosUI, 40);
    Offset(firePosView, seatPosView, 0.4f);
    Offset(cannonPosUI, seatPosUI, 100);
    Offset(swingPosUI, seatPosUI, 200);
    propertyPosUI = {{{91 - hw, 45 - h}, {hw - 91, 45 - h}, {hw - 91, h - 45}, {91 - hw, h - 45}}};
    waittingPanelPosUI = {{{-0.2f * W, 40 - h}, {0.2f * W, 40 - h}, {0.2f * W, h - 40}, {-0.2f * W, h - 40}}};

    const float fw = static_cast<float>(sw), fh = static_cast<float>(sh);
    halfScreenWidth = fw / 2;
    halfScreenHeight = fh / 2;
    uiWidthReciprocal = 1 / uiWidth;
    uiHeightReciprocal = 1 / uiHeight;
    screen2UI = uiWidth / fw;
    screen2View = viewWidth / fw;
    view2UI = uiWidth / viewWidth;
    ui2Screen = fw / uiWidth;
    ui2View = viewWidth / uiWidth;
    // The axes scale apart so that the design area fills the whole view. A view of 12.8 x 6.4
    // gives about 0.01127 for x but 0.01 for y.
    design2ViewWidth = viewWidth / kDesignWidth;
    design2ViewHeight = viewHeight / kDesignHeight;
    view2DesignWidth = kDesignWidth / viewWidth;
    view2DesignHeight = kDesignHeight / viewHeight;

    // CheckInScreenView is strict, so a point clamped to the exact edge would count as outside.
    // The 0.001 margin keeps clamped points inside: a half width of 5.68 becomes 5.679.
    maxViewPos = {halfViewWidth - 0.001f, halfViewHeight - 0.001f};
    minViewPos = {-maxViewPos.x, -maxViewPos.y};
    viewCornerPos = {{{-halfViewWidth, -halfViewHeight},
                      {halfViewWidth, -halfViewHeight},
                      {halfViewWidth, halfViewHeight},
                      {-halfViewWidth, halfViewHeight}}};
    bossScorePanelPosUI = {0, -0.25f * uiHeight};

    // Runs after the design factors are set, so a rebuild can use the new ones. The first
    // successful Init also gets here with a change, because the old sizes were 0.
    if (viewWidth != oldViewWidth || viewHeight != oldViewHeight) Path::Rebuild();
}

engine::Vector2 Position::GetSeatPositionUI(int seatId) { return At(seatPosUI, seatId <= 0 ? 1 : seatId); }
engine::Vector2 Position::GetSeatPositionView(int seatId) { return At(seatPosView, seatId <= 0 ? 1 : seatId); }
engine::Vector2 Position::GetBatteryPositionUI(int seatId) { return At(batteryPosUI, seatId); }
engine::Vector2 Position::GetFirePositionUI(int seatId) { return At(firePosUI, seatId); }
engine::Vector2 Position::GetFirePositionView(int seatId) { return At(firePosView, seatId); }
engine::Vector2 Position::GetCannonPositionUI(int seatId) { return At(cannonPosUI, seatId); }
engine::Vector2 Position::GetSwingPositionUI(int seatId) { return At(swingPosUI, seatId); }
engine::Vector2 Position::GetPropertyPositionUI(int seatId) { return At(propertyPosUI, seatId); }
engine::Vector2 Position::GetWaittiongPanelPositionUI(int seatId) { return At(waittingPanelPosUI, seatId); }

// On the far side each seat swaps with the one opposite: 1 with 3 and 2 with 4. Seat 2 is handled
// apart because (2 + 2) % 4 would give 0, which is no seat.
int Position::GetRelativeSeat(int seatId) {
    if (!FarSide()) return seatId;
    return seatId == 2 ? 4 : (seatId + 2) % 4;
}

// Swapping opposite seats twice gives the first seat back, so the same mapping serves both
// directions.
int Position::GetSeatIdByRelativeSeat(int relativeSeat) { return GetRelativeSeat(relativeSeat); }

// A half turn about the centre negates both coordinates. It undoes itself, so one function
// converts to the player's side and back.
engine::Vector2 Position::ConvertPtUI(engine::Vector2 p) { return FarSide() ? engine::Vector2(-p.x, -p.y) : p; }
engine::Vector2 Position::ConvertPtView(engine::Vector2 p) { return FarSide() ? engine::Vector2(-p.x, -p.y) : p; }

engine::Vector2 Position::Value2PercentUI(engine::Vector2 p) {
    // The turn comes before the division, so the fraction is measured from the canvas centre as
    // the player sees it. With a width of 1136, x = 284 gives 0.25 at seat 1 and -0.25 at seat 3.
    p = ConvertPtUI(p);
    return {p.x / uiWidth, p.y / uiHeight};
}

engine::Vector2 Position::Percent2ValueUI(float x, float y) { return ConvertPtUI({x * uiWidth, y * uiHeight}); }

bool Position::PerspectiveScreen2View(const engine::Vector3& world, engine::Vector2& view) {
    engine::Camera* camera = perspectiveCamera();
    if (!camera) return false;
    const engine::Vector3 s = camera->WorldToScreenPoint(world);
    view = Screen2View({s.x, s.y});
    return true;
}

bool Position::CheckInScreenViewPerspective(engine::Vector2 pt) {
    engine::Vector2 view;
    return PerspectiveScreen2View({pt.x, pt.y, 0}, view) && CheckInScreenView(view);
}

engine::Vector2 Position::GetCollisionEdgePosView(engine::Vector2 pt, engine::Vector2 dir) {
    // Only the start is clamped, so a point outside the view starts from its border. The huge
    // factor turns the segment test into a ray test for a direction of ordinary length.
    engine::Vector2 start = pt;
    Utils::Clamp(start, minViewPos, maxViewPos);
    const engine::Vector2 far = pt + dir * 4000000.0f;
    const auto& c = viewCornerPos;
    engine::Vector2 hit;
    // Edges are tried in the order bottom, top, left, right, and the first hit ends the search.
    const bool found = Utils::GetIntersectPoint(start, far, c[0], c[1], hit) ||
                       Utils::GetIntersectPoint(start, far, c[2], c[3], hit) ||
                       Utils::GetIntersectPoint(start, far, c[0], c[3], hit) ||
                       Utils::GetIntersectPoint(start, far, c[1], c[2], hit);
    if (!found) hit = {};
    Utils::Clamp(hit, minViewPos, maxViewPos);
    return hit;
}

engine::Camera* Position::perspectiveCamera() { return PerspectiveSlot().get(); }
void Position::SetPerspectiveCamera(engine::Camera* camera) { PerspectiveSlot() = camera; }

void Position::Reset() {
    // Zeroed view sizes also make the next successful Init see a change and rebuild the routes.
    uiWidth = uiHeight = viewWidth = viewHeight = 0;
    halfUIWidth = halfUIHeight = halfViewWidth = halfViewHeight = 0;
    for (Points* p : {&seatPosUI, &seatPosView, &batteryPosUI, &firePosUI, &firePosView, &cannonPosUI, &swingPosUI,
                      &propertyPosUI, &waittingPanelPosUI, &viewCornerPos})
        p->fill({});
    halfScreenWidth = halfScreenHeight = uiWidthReciprocal = uiHeightReciprocal = 0;
    screen2UI = screen2View = view2UI = ui2Screen = ui2View = 0;
    design2ViewWidth = design2ViewHeight = view2DesignWidth = view2DesignHeight = 0;
    minViewPos = maxViewPos = bossScorePanelPosUI = {};
    PerspectiveSlot().reset();
}

}  // namespace fishing
