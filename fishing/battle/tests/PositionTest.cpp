/*
 * Checks the conversions between screen pixels, the centred UI space of 1136 x 640, the design
 * space with its origin in a corner, and the camera's view units. The factors are static members
 * of Position that depend on the current screen, so a test that needs another screen calls
 * MakeScreen before converting. Seat-relative results also depend on Game::seatId, which is read
 * at the time of the call. The last test leaves the fixture out to see what Position answers when
 * there is no canvas to measure.
 */
#include "fishing/battle/geometry/Position.h"

#include <gtest/gtest.h>

#include "fishing/battle/tests/BattleFixture.h"

namespace fishing {
namespace {

using engine::Vector2;

class PositionTest : public testing::BattleFixture {};

void ExpectNear(Vector2 got, Vector2 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

TEST_F(PositionTest, FullHdScreenWithDesignCanvas) {
    // With 1920 x 1080 the width is 6.4 * 1920 / 1080 = 11.37778, the UI factor 1136 / 1920 =
    // 0.59167, and one design unit is 11.37778 / 1136 = 0.0100156 wide.
    EXPECT_FLOAT_EQ(Position::viewHeight, 6.4f);
    EXPECT_NEAR(Position::viewWidth, 11.37778f, 1e-4f);
    EXPECT_NEAR(Position::screen2UI, 0.59167f, 1e-5f);
    EXPECT_NEAR(Position::design2ViewWidth, 0.0100156f, 1e-7f);
    // Seats 1 and 2 sit on the bottom edge and 3 and 4 on the top one, 0.2 of the width from the
    // centre: 0.2 * 1136 = 227.2. The parts of a seat are offset inwards from its edge, so a fire
    // point 40 above -320 is at -280.
    ExpectNear(Position::GetSeatPositionUI(2), {227.2f, -320});
    ExpectNear(Position::GetBatteryPositionUI(2), {227.2f, -294});
    ExpectNear(Position::GetFirePositionUI(2), {227.2f, -280});
    ExpectNear(Position::GetCannonPositionUI(2), {227.2f, -220});
    ExpectNear(Position::GetSwingPositionUI(3), {227.2f, 120});
    ExpectNear(Position::GetPropertyPositionUI(4), {91 - 568, 320 - 45});
    ExpectNear(Position::GetWaittiongPanelPositionUI(1), {-227.2f, 40 - 320});
    // The same 40 units from the top edge, in view units: 40 * 6.4 / 640 = 0.4 below the half
    // height 3.2.
    ExpectNear(Position::GetFirePositionView(3), {0.2f * Position::viewWidth, 3.2f - 0.4f});
    ExpectNear(Position::GetBossScorePanelPositionUI(), {0, -160});
}

TEST_F(PositionTest, ConversionsRoundTrip) {
    // A screen of the canvas's aspect: UI and screen heights then agree.
    MakeScreen(2272, 1280, 3.2f);
    struct Case {
        Vector2 screen;
        Vector2 ui;
    } cases[] = {{{1136, 640}, {0, 0}}, {{0, 0}, {-568, -320}}, {{2272, 1280}, {568, 320}}};
    // The factor here is 1136 / 2272 = 0.5 on both axes, so the far corner (2272, 1280) becomes
    // (1136, 640), and (568, 320) once centred.
    for (const auto& c : cases) {
        ExpectNear(Position::Screen2UI(c.screen), c.ui, 0.01f);
        ExpectNear(Position::UI2Screen(Position::Screen2UI(c.screen)), c.screen, 0.01f);
        ExpectNear(Position::View2Screen(Position::Screen2View(c.screen)), c.screen, 0.01f);
        ExpectNear(Position::View2UI(Position::UI2View(c.ui)), c.ui, 0.01f);
    }
    // Design space scales each axis apart: its corner is the view rectangle's size.
    ExpectNear(Position::Design2View({1136, 640}), {Position::viewWidth, Position::viewHeight}, 1e-4f);
    ExpectNear(Position::View2Design(Position::Design2View({300, 200})), {300, 200}, 1e-3f);
}

TEST_F(PositionTest, UiHeightComesFromTheCanvasNotTheScreen) {
    // 1920 x 1080 is a little flatter than the canvas: one width factor serves both axes.
    ExpectNear(Position::Screen2UI({1920, 1080}), {568, 319.5f}, 0.01f);
    // 1080 pixels scale to 639 units, half of which is the 319.5 above. The way back starts from
    // half the canvas, 320 / 0.59167 = 540.85 pixels, not from half the screen, 540.
    ExpectNear(Position::UI2Screen({0, 0}), {960, 320 * 1920.0f / 1136}, 0.01f);
}

TEST_F(PositionTest, SeatGettersOutsideTheRange) {
    // The seat getters answer seat 1 for ids below the range, while the fire and cannon getters
    // answer the zero point.
    ExpectNear(Position::GetSeatPositionUI(0), Position::GetSeatPositionUI(1));
    ExpectNear(Position::GetSeatPositionView(-3), Position::GetSeatPositionView(1));
    // A bad id reads no memory beyond the four seats.
    ExpectNear(Position::GetFirePositionUI(5), {0, 0});
    ExpectNear(Position::GetCannonPositionUI(0), {0, 0});
}

TEST_F(PositionTest, FarSideTurnsTheTable) {
    struct Case {
        int localSeat;
        int seen[4];
        bool negates;
    } cases[] = {{1, {1, 2, 3, 4}, false}, {2, {1, 2, 3, 4}, false}, {3, {3, 4, 1, 2}, true}, {4, {3, 4, 1, 2}, true}};
    // From seats 3 and 4 the table is seen turned by half: seat numbers shift by two and points
    // change sign on both axes. Applying the shift twice gives the seat back, as 1 becomes 3 and 3
    // becomes 1.
    for (const auto& c : cases) {
        Game::seatId = c.localSeat;
        for (int s = 1; s <= 4; ++s) {
            EXPECT_EQ(Position::GetRelativeSeat(s), c.seen[s - 1]) << c.localSeat << " " << s;
            EXPECT_EQ(Position::GetSeatIdByRelativeSeat(Position::GetRelativeSeat(s)), s);
        }
        const float sign = c.negates ? -1.0f : 1.0f;
        ExpectNear(Position::ConvertPtView({1, 2}), {sign * 1, sign * 2});
        ExpectNear(Position::ConvertPtUI({1, 2}), {sign * 1, sign * 2});
        ExpectNear(Position::Value2PercentUI({568, 320}), {sign * 0.5f, sign * 0.5f});
        ExpectNear(Position::Percent2ValueUI(0.5f, 0.5f), {sign * 568, sign * 320});
    }
}

TEST_F(PositionTest, InScreenIsStrict) {
    const float hw = Position::halfViewWidth, hh = Position::halfViewHeight;
    struct Case {
        Vector2 p;
        bool in;
    } cases[] = {{{0, 0}, true},       {{hw, 0}, false},          {{0, -hh}, false},
                 {{hw - 0.01f, hh - 0.01f}, true}, {{-hw - 1, 0}, false}, {{0, hh + 1}, false}};
    for (const auto& c : cases) EXPECT_EQ(Position::CheckInScreenView(c.p), c.in) << c.p.x << "," << c.p.y;
    // In the form with two points the second one decides here: the first stays at (100, 100) while
    // the answer changes.
    EXPECT_TRUE(Position::CheckInScreenView({100, 100}, {0, 0}));
    EXPECT_FALSE(Position::CheckInScreenView({100, 100}, {-100, 0}));
    // Without a perspective camera nothing is on screen through it.
    EXPECT_FALSE(Position::CheckInScreenViewPerspective({0, 0}));
}

TEST_F(PositionTest, CollisionEdge) {
    const float hw = Position::halfViewWidth, hh = Position::halfViewHeight;
    struct Case {
        Vector2 pt, dir, want;
    } cases[] = {
        {{0, 0}, {1, 0}, {hw - 0.001f, 0}},
        {{0, 0}, {-1, 0}, {-hw + 0.001f, 0}},
        {{0, 0}, {0, 1}, {0, hh - 0.001f}},
        {{0, 0}, {0, -1}, {0, -hh + 0.001f}},
        // Off screen: the start is clamped inside first, then the ray leaves by the top.
        {{0, 100}, {0, 1}, {0, hh - 0.001f}},
        // A zero direction meets no edge.
        {{1, 1}, {0, 0}, {0, 0}},
    };
    // The hit point lies 0.001 inside the border, which the strict check above still counts as on
    // screen.
    for (const auto& c : cases) ExpectNear(Position::GetCollisionEdgePosView(c.pt, c.dir), c.want, 1e-3f);
}

TEST(PositionWithoutCanvas, InitChangesNothing) {
    engine::Engine::Reset();
    Position::Init();
    EXPECT_EQ(Position::viewWidth, 0);
    // With a view of zero size even the origin is outside, because the strict comparison asks for
    // 0 < 0.
    EXPECT_FALSE(Position::CheckInScreenView({0, 0}));
    ExpectNear(Position::Screen2UI({100, 100}), {0, 0});
    engine::Engine::Reset();
}

}  // namespace
}  // namespace fishing
