/*
 * Feeds small texts to the loaders of routes, fish groups and track waves, and checks what the
 * static tables answer afterwards. A route line holds a number, a field the tests fill with x, key
 * points, handles and one speed per curve, the last with an optional action. Loading samples the
 * curves into parallel lists of points, times and angles: points are in view units, while times
 * come from lengths in design units. Each load of routes or fish groups replaces the previous
 * table, and a route already handed out stays usable.
 */
#include <gtest/gtest.h>

#include "fishing/battle/routes/FishType.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/routes/Track.h"
#include "fishing/battle/tests/BattleFixture.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/ui/Animator.h"

namespace fishing {
namespace {

class RouteTablesTest : public testing::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The clock reads now_ on every call, so a test moves server time by assigning the member.
        // The unit is milliseconds.
        Utils::SetTickSourceForTesting([this] { return now_; });
    }
    int64_t now_ = 1'000'000'000'000;
};

// From (0, 320) to (1136, 320) with handles on the key points: a straight line to the right.
constexpr const char* kStraight = "7|x|0,320,0;1136,320,2|0,320,0,320;1136,320,1136,320|100\n";

TEST_F(RouteTablesTest, StraightRouteSamples) {
    auto r = Path::LoadFromText(kStraight);
    EXPECT_EQ(r.loaded, 1u);
    auto route = Path::Get(7);
    ASSERT_TRUE(route);
    ASSERT_EQ(route->path.size(), 11u);
    ASSERT_EQ(route->times.size(), 11u);
    ASSERT_EQ(route->angles.size(), 11u);
    EXPECT_FLOAT_EQ(route->times[0], 0);
    // 1136 design units at 100 per second take 11.36 seconds.
    EXPECT_NEAR(route->times.back(), 11.36f, 1e-3f);
    // Heading 0 points left, so a fish swimming right is turned by 180 degrees, and the sign is
    // negative.
    for (float a : route->angles) EXPECT_FLOAT_EQ(a, -180);
    // View points: the design origin is the bottom-left corner of the view rectangle.
    EXPECT_NEAR(route->path.front().x, -Position::halfViewWidth, 1e-4f);
    EXPECT_NEAR(route->path.back().x, Position::halfViewWidth, 1e-4f);
    // A design y of 320 is half of the 640 units of height, which is 0 in the centred view.
    EXPECT_NEAR(route->path.front().y, 0, 1e-4f);
    EXPECT_FLOAT_EQ(route->path.back().z, 2);
    // Depth is interpolated along with the position: sample 5 of 10 lies halfway between 0 and 2.
    EXPECT_NEAR(route->path[5].z, 1, 1e-6f);
    EXPECT_FALSE(Path::Get(8));
}

TEST_F(RouteTablesTest, HeadingsByDirection) {
    // Left, down, up, and a zero-length step (heading 0, equal times).
    Path::LoadFromText(
        "1|x|500,300,0;400,300,0|500,300,500,300;400,300,400,300|10\n"
        "2|x|500,300,0;500,200,0|500,300,500,300;500,200,500,200|10\n"
        "3|x|500,300,0;500,400,0|500,300,500,300;500,400,500,400|10\n"
        "4|x|0,0,0;0,0,0|0,0,0,0;0,0,0,0|10\n");
    struct Case {
        int id;
        float heading;
    } cases[] = {{1, 0}, {2, 90}, {3, -90}, {4, 0}};
    // Sample 3 lies inside the curve, away from its end points. Down is 90 and up is -90, in
    // keeping with left as 0.
    for (const auto& c : cases) {
        auto route = Path::Get(c.id);
        ASSERT_TRUE(route) << c.id;
        EXPECT_NEAR(route->angles[3], c.heading, 1e-3f) << c.id;
    }
    auto still = Path::Get(4);
    EXPECT_EQ(still->times[1], still->times[0]);
    EXPECT_EQ(still->StepIndex(0), 10u) << "equal times are walked past";
}

TEST_F(RouteTablesTest, HandlesAndActions) {
    Path::LoadFromText(
        "9|x|0,0,0;100,0,0;200,0,0|0,0,0,0;10,20,5,30,40,99;200,0,200,0|120,rotate_45;80,Animation_3\n"
        "10|x|0,0,0;100,0,0|0,0,0,0;100,0,100,0|120,wiggle_4\n");
    // Three key points make two curves, and each takes its own entry of the last field: 120 with a
    // rotation, then 80 with an animation. Sample 10 is the joint where the second curve begins.
    auto route = Path::Get(9);
    ASSERT_TRUE(route);
    ASSERT_EQ(route->actions.size(), 2u);
    auto* rotate = dynamic_cast<Path::ActionRotate*>(route->actions[0].get());
    ASSERT_TRUE(rotate);
    EXPECT_FLOAT_EQ(rotate->angle, 45);
    EXPECT_FLOAT_EQ(rotate->time, 0);
    auto* ani = dynamic_cast<Path::ActionSpecialAni*>(route->actions[1].get());
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->AniNum, 3);
    EXPECT_FLOAT_EQ(ani->time, route->times[10]) << "the second curve's start time";
    // The five-number handle reads in (10, 20) and out (30, 40): the first curve's second
    // control point is the in handle, so the curve bends up towards y 20 then back.
    EXPECT_GT(route->path[9].y, route->path[10].y);
    // An unknown action name is dropped while the route itself is kept.
    EXPECT_TRUE(Path::Get(10)->actions.empty());

    auto* go = engine::GameObject::Create("fish");
    rotate->DoAction(go->transform());
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 45, 1e-3f);
    // The animator sits on a child, so the action has to look below the transform it is given.
    auto* model = engine::GameObject::Create("model", go->transform())->AddComponent<engine::Animator>();
    ani->DoAction(go->transform());
    EXPECT_EQ(model->GetInteger("state"), 3);
}

TEST_F(RouteTablesTest, MalformedLinesAreSkippedAndLogged) {
    engine::Debug::Capture capture;
    const char* bad[] = {
        "1|x|0,0,0;1,1,1|0,0,0,0;1,1,1,1",                  // four fields
        "x|x|0,0,0;1,1,1|0,0,0,0;1,1,1,1|10",               // route number
        "2|x|0,0,0|0,0,0,0|10",                             // one key point
        "3|x|0,0,0;1,1,1|0,0,0,0|10",                       // a handle missing
        "4|x|0,0,0;1,1,1|0,0,0,0;1,1,1|10",                 // a three-number handle
        "5|x|0,0,0;1,1,1|0,0,0,0;1,1,1,1|",                 // no speed
        "6|x|0,0,0;1,1,1|0,0,0,0;1,1,1,1|0",                // zero speed
        "7|x|0,0;1,1,1|0,0,0,0;1,1,1,1|10",                 // a key point of two numbers
        "8|x|0,0,0;1,zz,1|0,0,0,0;1,1,1,1|10",              // not a number
        "9|x|0,0,0;1,1,1|0,0,0,0;1,1,1,1|10,rotate_",       // a rotation without angle
        "11|x|0,0,0;1,1,nan|0,0,0,0;1,1,1,1|10",            // not finite
        "13|x|0,0,0;1e38,1e38,0|0,0,0,0;1e38,1e38,1e38,1e38|10",  // overflows to infinite times
    };
    std::string text;
    for (const char* line : bad) text += std::string(line) + "\n";
    // Blank lines, even with spaces or a carriage return, count neither as loaded nor as skipped,
    // and the good line at the end shows that loading goes on after bad ones.
    text += "\r\n   \n12|x|0,0,0;1,1,1|0,0,0,0;1,1,1,1|10\r\n";
    auto r = Path::LoadFromText(text);
    EXPECT_EQ(r.loaded, 1u);
    EXPECT_EQ(r.skipped, std::size(bad));
    EXPECT_TRUE(Path::Get(12));
    EXPECT_EQ(capture.Count(engine::LogType::Warning), std::size(bad));
    // Line numbers in the log start at 1: the seventh line is the one with zero speed.
    EXPECT_TRUE(capture.Contains("line 7 skipped"));
}

TEST_F(RouteTablesTest, LaterLineReplacesAndHeldRoutesSurviveAReload) {
    Path::LoadFromText(std::string(kStraight) + "7|x|0,0,0;10,0,0|0,0,0,0;10,0,10,0|10\n");
    auto held = Path::Get(7);
    // The second line with number 7 wins: 10 units at 10 per second take 1 second, where the
    // straight route takes 11.36.
    EXPECT_NEAR(held->totalTime(), 1, 1e-4f);
    Path::LoadFromText("");
    // An empty text clears the table. The route held above is still alive because the caller
    // shares its ownership.
    EXPECT_FALSE(Path::Get(7));
    EXPECT_EQ(held->path.size(), 11u) << "a swimming fish keeps its route";
}

TEST_F(RouteTablesTest, ResolutionChangeRebuildsStoredRoutes) {
    Path::LoadFromText(kStraight);
    auto held = Path::Get(7);
    const float total = held->totalTime();
    // No call to Path is made here: the change of screen alone rebuilds the points. It does so in
    // place, so the pointer taken before sees the new values.
    MakeScreen(1920, 1080, 5.0f);
    EXPECT_NEAR(held->path.back().x, Position::halfViewWidth, 1e-4f) << "the same route object, new units";
    EXPECT_NEAR(held->totalTime(), total, 1e-3f) << "times are measured in design space";
}

TEST_F(RouteTablesTest, CheckTime) {
    // 20 s: 200 design units at 10 per second.
    Path::LoadFromText("3|x|0,0,0;200,0,0|0,0,0,0;200,0,200,0|10\n");
    ASSERT_NEAR(Path::Get(3)->totalTime(), 20, 1e-4f);
    Utils::serverStartTime = 500'000;
    // Server time 1e6 s after start, seconds since start precision kept in double.
    now_ = 500'000 + 1'000'000'000;
    // The elapsed time is (now_ - serverStartTime) / 1000. At a million seconds a float moves in
    // steps of 0.0625, too coarse for the 0.1 second that separates the first two cases below.
    const double now = Utils::GetServerTimeElapse(0);
    EXPECT_DOUBLE_EQ(now, 1'000'000.0);
    struct Case {
        double enter, frozen;
        bool on;
    } cases[] = {
        {now - 19.9, 0, true}, {now - 20, 0, false}, {now + 5, 0, true},
        // At a freeze time (absolute server seconds) rather than now.
        {now - 30, 500 + now - 15, true}, {now - 30, 500 + now - 5, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Path::CheckTime(3, c.enter, c.frozen), c.on) << c.enter - now;
    EXPECT_FALSE(Path::CheckTime(99, now, 0));
}

TEST_F(RouteTablesTest, FishGroups) {
    // The position of a line selects the group. Kind 1 stands in the first and the third line:
    // GetMoveType answers with the first, while the separate check of the third group finds it as
    // well. A kind in no group gets NotTurnAndRotate.
    FishType::LoadFromText("[1, 2,3]\r\n[4,5]\n[6, 1]\n[7]\n");
    struct Case {
        int kind;
        FishType::MoveType type;
    } cases[] = {{1, FishType::MoveType::TurnAndRotate},
                 {4, FishType::MoveType::TurnNotRotate},
                 {6, FishType::MoveType::NotTurnNotRotate},
                 {7, FishType::MoveType::NotTurnAndRotate},
                 {99, FishType::MoveType::NotTurnAndRotate}};
    for (const auto& c : cases) EXPECT_EQ(FishType::GetMoveType(c.kind), c.type) << c.kind;
    EXPECT_TRUE(FishType::IsFishNotTurnAndRotate(7));
    EXPECT_TRUE(FishType::IsNormalFish(1));
    EXPECT_TRUE(FishType::IsFishNotTurnNotRotate(1));
    // A file with fewer groups answers "not in it" rather than reading past the end.
    FishType::LoadFromText("[1]");
    EXPECT_FALSE(FishType::IsFishNotTurnAndRotate(1));
    EXPECT_EQ(FishType::GetMoveType(2), FishType::MoveType::NotTurnAndRotate);
}

TEST_F(RouteTablesTest, TrackWaves) {
    engine::Debug::Capture capture;
    // The header and the empty line are not counted as skipped, only the line with too few fields
    // is. A field beyond the fourth is ignored.
    const size_t skipped = Track::LoadTrack("t1", "fishResId|enter|exit|pathId\r\n101|1.5|30|7\n\nbad|line\n102|2|40|8|extra\n");
    EXPECT_EQ(skipped, 1u);
    const auto* waves = Track::GetWaves("t1");
    ASSERT_TRUE(waves);
    ASSERT_EQ(waves->size(), 2u);
    EXPECT_EQ((*waves)[0].fishResId, 101);
    EXPECT_FLOAT_EQ((*waves)[0].enterTime, 1.5f);
    EXPECT_EQ((*waves)[1].pathId, 8);
    EXPECT_FALSE(Track::GetWaves("t2"));
}

}  // namespace
}  // namespace fishing
