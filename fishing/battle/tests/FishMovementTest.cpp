/*
 * Checks how fish follow their routes, face, freeze, die and cross the screen, and how the
 * perspective camera reacts to events. Server time comes from a clock that the fixture holds and
 * the tests move by hand, so a fish's place can be compared with a formula. A test loads a route
 * table, places a fish with Init, advances the clock and calls Update, then reads the transform or
 * the events raised. Tweens run on game time instead, which Frames moves without touching that
 * clock. Route tables and the seat are global, so a test that needs another route loads it before
 * Init.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fishing/battle/actions/GActionManager.h"
#include "fishing/battle/movement/DieReason.h"
#include "fishing/battle/movement/FishAnchor.h"
#include "fishing/battle/movement/FishAnchorGroup.h"
#include "fishing/battle/movement/FishController.h"
#include "fishing/battle/movement/PerspectiveCamera.h"
#include "fishing/battle/routes/FishType.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/tests/BattleFixture.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"

namespace fishing {
namespace {

// A straight route of 1136 design units at 100 per second, left to right at mid height.
constexpr const char* kAcross = "1|x|0,320,0;1136,320,0|0,320,0,320;1136,320,1136,320|100\n";

class FishMovementTest : public testing::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        Utils::SetTickSourceForTesting([this] { return now_; });
        Utils::serverStartTime = kServerStart;
        Utils::timeDifferences = 0;
        FishType::LoadFromText("[1,2]\n[3]\n[4]\n[]");
        Path::LoadFromText(kAcross);
    }
    // Server seconds since start, as the table sends them.
    double ServerNow() const { return Utils::GetServerTimeElapse(0); }
    void Advance(int64_t ms) { now_ += ms; }
    FishController* MakeFish() {
        auto* go = engine::GameObject::Create("fish");
        return go->AddComponent<FishController>();
    }
    // The route's x in view space at route time t.
    static float RouteX(double t) {
        // The product is made in double and narrowed last. At t = 5 the fish is 500 design units
        // along; subtracting half the view width puts t = 0 on the left edge, as view space has
        // its origin in the middle.
        return static_cast<float>(t * 100) * Position::design2ViewWidth - Position::halfViewWidth;
    }
    static float X(FishController* f) { return f->transform()->localPosition().x; }

    // 40 days of server uptime: a float of seconds would be 0.25 s coarse here.
    static constexpr int64_t kServerStart = 1'700'000'000'000;
    // The LL suffix matters: 40 days are 3,456,000,000 ms, more than a 32-bit int can hold.
    int64_t now_ = kServerStart + 40LL * 86400 * 1000;
};

TEST_F(FishMovementTest, CreatedLateStandsWhereTheRouteIsNow) {
    auto* fish = MakeFish();
    fish->Init(1, 10, 1, ServerNow() - 5.0, 0, false);
    EXPECT_NEAR(X(fish), RouteX(5), 1e-4f);
    Advance(1234);
    fish->Update();
    EXPECT_NEAR(X(fish), RouteX(6.234), 1e-4f) << "millisecond placement after 40 days of uptime";
    EXPECT_TRUE(fish->isMoving);
}

TEST_F(FishMovementTest, FreezeAndUnfreeze) {
    auto* fish = MakeFish();
    const double enter = ServerNow() - 5.0;
    // Created during a freeze that began 2 s ago (absolute server seconds).
    const double frozenAt = kServerStart / 1000.0 + ServerNow() - 2.0;
    // The fish entered 5 s ago and has stood still for the last 2, so it belongs at route time 5 -
    // 2 = 3.
    fish->Init(1, 10, 1, enter, frozenAt, false);
    EXPECT_FALSE(fish->isMoving);
    EXPECT_NEAR(X(fish), RouteX(3), 1e-4f);
    Advance(6000);
    fish->Update();
    EXPECT_NEAR(X(fish), RouteX(3), 1e-4f) << "frozen fish stay";
    // The freeze ends 8 s after it began: the fish goes on from the place it had then.
    fish->Unfreeze(frozenAt, frozenAt + 8);
    // Moving the enter time by the length of the freeze cancels it: the clock is now 11 s past the
    // old enter time, and 11 - 8 = 3 is the route time where the fish stopped.
    EXPECT_DOUBLE_EQ(fish->fishEnterTime, enter + 8);
    fish->Update();
    EXPECT_NEAR(X(fish), RouteX(3), 1e-4f);
    Advance(1000);
    fish->Update();
    EXPECT_NEAR(X(fish), RouteX(4), 1e-4f);

    // A freeze while moving holds it; time going back on unfreeze places it again correctly.
    fish->Freeze();
    Advance(3000);
    fish->Update();
    EXPECT_NEAR(X(fish), RouteX(4), 1e-4f);
    const double second = kServerStart / 1000.0 + ServerNow() - 3.0;
    fish->Unfreeze(second, second + 3);
    fish->Update();
    EXPECT_NEAR(X(fish), RouteX(4), 1e-4f);
}

TEST_F(FishMovementTest, RouteEndIsReportedOnce) {
    int ended = 0;
    // Adding up ids checks two things at once: one report of fish 7 gives 7, a second would give
    // 14.
    FishController::InstallHost({nullptr, [&](int32_t id) { ended += id; }, nullptr});
    auto* fish = MakeFish();
    // The route lasts 1136 / 100 = 11.36 s. At 11.0 s CalcTransform still finds a place and
    // returns true; 400 ms later, at 11.4 s, it returns false, and the Updates after that must not
    // add a second report.
    fish->Init(1, 7, 1, ServerNow() - 11.0, 0, false);
    EXPECT_TRUE(fish->CalcTransform());
    Advance(400);
    EXPECT_FALSE(fish->CalcTransform());
    fish->Update();
    fish->Update();
    EXPECT_EQ(ended, 7);
}

// Route time is 2 s at Die, and the next 0.5 s counts four times: 2 + 0.5 * 4 = 4. Kind 1 swims on
// here, while kind 1300 in the next test stops for the same reason.
TEST_F(FishMovementTest, EscapeRunsFourTimesAsFast) {
    auto* fish = MakeFish();
    fish->Init(1, 10, 1, ServerNow() - 2.0, 0, false);
    fish->Die(DieReason::Run, 0, 0);
    Advance(500);
    fish->Update();
    EXPECT_NEAR(X(fish), RouteX(4), 1e-4f);
    EXPECT_TRUE(fish->isMoving);
}

// Kind and reason decide together whether Die stops the fish and how far it is pushed: a catch
// moves kind 5 by 1 unit but kind 1115 by none, and NONE or EXIT leave kind 5 swimming.
TEST_F(FishMovementTest, DeathNudges) {
    struct Case {
        int kind, reason;
        float moved;  // view units along x after the tween
        bool stillMoving;
    } cases[] = {
        {5, DieReason::CATCH, 1, false},
        {5, DieReason::LASER, 1, false},
        {1115, DieReason::CATCH, 0, false},
        {1200, DieReason::BOSS_CATCH, 0, false},
        {1300, DieReason::Run, 16, false},
        {5, DieReason::NONE, 0, true},
        {5, DieReason::EXIT, 0, true},
    };
    for (const auto& c : cases) {
        auto* fish = MakeFish();
        fish->Init(c.kind, 10, 1, ServerNow() - 2.0, 0, false);
        fish->Update();
        fish->Update();  // a step of zero length keeps the head on the route
        Advance(16);
        fish->Update();
        const float x0 = X(fish);
        fish->Die(c.reason, 100, 0);
        EXPECT_EQ(fish->isMoving, c.stillMoving) << c.kind << "/" << c.reason;
        if (!c.stillMoving) {
            // 90 frames of 1/60 s give the tweens 1.5 s. The server clock stands still meanwhile,
            // so no route progress mixes into the measured shift.
            Frames(90, 1.0f / 60);  // the nudge tweens run on game time
            EXPECT_NEAR(X(fish) - x0, c.moved, 1e-3f) << c.kind << "/" << c.reason;
        }
        engine::DestroyImmediate(fish->gameObject());
    }
}

// Heading 0 points left and shows as 0; headings to the right show as 180. The cases pin the
// limit: -89.5 still counts as left, while -90, straight up, already counts as right.
TEST_F(FishMovementTest, TurnNotRotateFacesLeftOrRight) {
    struct Case {
        float heading, shown;
    } cases[] = {{100, 180}, {-90, 180}, {89, 0}, {-89.5f, 0}, {0, 0}, {-180, 180}};
    int id = 100;
    std::string table;
    for (const auto& c : cases) {
        const double h = c.heading * 3.14159265358979 / 180;
        // The minus signs make heading 0 run towards -x. Heading 100 gives dx = 17.4 and dy =
        // -98.5, so down and to the right.
        const double dx = -std::cos(h) * 100, dy = -std::sin(h) * 100;
        char line[256];
        std::snprintf(line, sizeof line, "%d|x|568,320,0;%.4f,%.4f,0|568,320,568,320;%.4f,%.4f,%.4f,%.4f|100\n", id++,
                      568 + dx, 320 + dy, 568 + dx, 320 + dy, 568 + dx, 320 + dy);
        table += line;
    }
    Path::LoadFromText(table);
    id = 100;
    for (const auto& c : cases) {
        ASSERT_NEAR(Path::Get(id)->angles[0], c.heading, 0.01f) << c.heading;
        auto* fish = MakeFish();
        fish->Init(3, 1, id++, ServerNow() - 0.5, 0, false);
        float z = fish->transform()->localEulerAngles().z;
        // A rotation of about 0 may read back just under 360; 359.99 becomes -0.01 and stays
        // within the tolerance.
        if (z > 359.5f) z -= 360;
        EXPECT_NEAR(z, c.shown, 0.01f) << c.heading;
    }
}

TEST_F(FishMovementTest, FacingSetupWhenTurningPastTheVertical) {
    // Heading 80 (down-left), then 100 (down-right).
    const double a = 80 * 3.14159265358979 / 180, b = 100 * 3.14159265358979 / 180;
    const double x1 = 568 - std::cos(a) * 100, y1 = 320 - std::sin(a) * 100;
    const double x2 = x1 - std::cos(b) * 100, y2 = y1 - std::sin(b) * 100;
    char line[512];
    // Two legs of 100 units at 100 per second take 2 s, which the 20 steps of 100 ms cover, so the
    // heading passes 90 once.
    std::snprintf(line, sizeof line,
                  "5|x|568,320,0;%.4f,%.4f,0;%.4f,%.4f,0|568,320,568,320;%.4f,%.4f,%.4f,%.4f;%.4f,%.4f,%.4f,%.4f|100;100\n",
                  x1, y1, x2, y2, x1, y1, x1, y1, x2, y2, x2, y2);
    Path::LoadFromText(line);
    for (int type : {0, 1}) {
        auto* fish = MakeFish();
        int setups = 0;
        fish->fishAdaptSetup = [&] { ++setups; };
        fish->Init(1, 1, 5, ServerNow(), 0, false);
        fish->fishType = type;
        // Counted from here, so that a setup made while Init places the fish isn't taken for one
        // caused by the turn.
        const int afterInit = setups;
        for (int i = 0; i < 20; ++i) {
            Advance(100);
            fish->Update();
        }
        EXPECT_EQ(setups - afterInit, type == 1 ? 0 : 1) << type;
    }
}

TEST_F(FishMovementTest, ScreenEventsOncePerTransition) {
    // From beyond the left edge to beyond the right one.
    Path::LoadFromText("2|x|-100,320,0;1236,320,0|-100,320,-100,320;1236,320,1236,320|100\n");
    std::vector<std::string> seen;
    auto listen = [&](const char* evt) {
        EventCenter::Listen(evt, framework::Callback::Anonymous([&seen, evt](const engine::Args& args) {
            seen.push_back(std::string(evt) + ":" + std::to_string(args.at(0).AsInt()));
        }));
    };
    listen(Events::INNER_FISH_IN_SCREEN);
    listen(Events::INNER_FISH_OUT_SCREEN);
    int outs = 0;
    FishController::InstallHost({[&](int32_t) { ++outs; }, nullptr, nullptr});
    auto* fish = MakeFish();
    auto* edge = engine::GameObject::Create("edge", fish->transform());
    // With its edge point at its own origin the fish has no extent, so the way from -100 to 1236
    // crosses each screen edge once.
    fish->edgePoints.push_back(edge->transform());
    fish->Init(1, 42, 2, ServerNow(), 0, false);
    // 140 steps of 100 ms make 14 s, longer than the 13.36 s route, so the last steps show that no
    // event is raised again after its end.
    for (int i = 0; i < 140; ++i) {
        Advance(100);
        fish->Update();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"INNER_FISH_IN_SCREEN:42", "INNER_FISH_OUT_SCREEN:42"}));
    EXPECT_EQ(outs, 1);
}

TEST_F(FishMovementTest, FirstOnScreenAnchorShowsMarksAndIsAimed) {
    auto* fish = MakeFish();
    auto* group = fish->gameObject()->AddComponent<FishAnchorGroup>();
    const engine::Vector3 places[] = {{-100, 0, 0}, {1, 1, 0}, {2, 2, 0}};
    std::vector<engine::GameObject*> marks;
    for (const auto& p : places) {
        auto* go = engine::GameObject::Create("anchor", fish->transform());
        go->transform()->set_localPosition(p);
        auto* anchor = go->AddComponent<FishAnchor>();
        auto* mark = engine::GameObject::Create("target_mark");
        anchor->targetMark = mark->transform();
        marks.push_back(mark);
        group->anchors.push_back(anchor);
        fish->anchors.push_back(anchor);
    }
    // The third is on screen too, but the group stops at the first one found.
    group->Update();
    EXPECT_FALSE(marks[0]->activeSelf());
    EXPECT_TRUE(marks[1]->activeSelf());
    EXPECT_FALSE(marks[2]->activeSelf());
    const engine::Vector2 aim = fish->GetAnchor();
    EXPECT_FLOAT_EQ(aim.x, 1);
    EXPECT_FLOAT_EQ(aim.y, 1);
    Game::seatId = 3;
    EXPECT_FLOAT_EQ(fish->GetAnchor().x, -1) << "as the far side sees it";
    // Marks follow their anchor, 0.5 above it for the target mark.
    Frames(1);
    EXPECT_NEAR(marks[1]->transform()->position().y, 1.5f, 1e-5f);
}

}  // namespace
}  // namespace fishing

namespace fishing {
namespace {

class PerspectiveCameraTest : public testing::BattleFixture {};

TEST_F(PerspectiveCameraTest, FollowsTheFreezeAndPlaysTheOpeningAfterItsDelay) {
    auto* go = engine::GameObject::Create("perspective");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* cam = go->AddComponent<PerspectiveCamera>();
    EXPECT_EQ(cam->animator, animator);
    EventCenter::Trigger(Events::EVT_FREEZE);
    EXPECT_EQ(animator->speed, 0);
    EventCenter::Trigger(Events::EVT_UNFREEZE);
    EXPECT_EQ(animator->speed, 1);
    EventCenter::Trigger(Events::EVT_PERSPECTIVE_CAMERA_INIT, {1.5});
    auto& manager = GActionManager::inst();
    // The two steps add up to 1.1 s, short of the 1.5 s sent with the event, so nothing has played
    // yet; the next 0.5 s makes 1.6 and starts the state.
    manager.Update(0.1f);
    manager.Update(1.0f);
    EXPECT_EQ(animator->playCount(), 0);
    manager.Update(0.5f);
    EXPECT_EQ(animator->currentState(), "default");
    // Disabled, it no longer listens.
    cam->set_enabled(false);
    EventCenter::Trigger(Events::EVT_FREEZE);
    EXPECT_EQ(animator->speed, 1);
    EXPECT_EQ(EventCenter::inst().HandlerCount(Events::EVT_FREEZE), 0u);
}

}  // namespace
}  // namespace fishing
