/*
 * Checks how a bullet is aimed, flies, bounces, homes in on a fish and rolls its effect. A flight
 * leg is described by a start tick, an end tick and an end point, and Update places the bullet by
 * comparing the current tick with them. The tests own that clock through nowMs_, so moving it
 * forward and calling Update by hand replaces real time. Lock hits are collected through the
 * static onLockHit hook as pairs of bullet id and fish id.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "fishing/battle/bullets/BulletNode.h"
#include "fishing/battle/bullets/BulletRandomRotate.h"
#include "fishing/battle/tests/BattleFixture.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/Utils.h"

namespace fishing {
namespace {

using engine::Vector2;

// Brings an angle into the range from 0 up to 360, since the engine may report the same roll in
// another turn. fmod keeps the sign, so -98 stays -98 and then becomes 262.
float Wrap(float deg) {
    float d = std::fmod(deg, 360.0f);
    return d < 0 ? d + 360 : d;
}

class BulletNodeTest : public testing::BattleFixture {
protected:
    // Weapon 1 is the one weapon these tests register, with a speed of 1000. Init looks the weapon
    // up by id, so it has to be in the config before a bullet is initialised.
    void SetUp() override {
        BattleFixture::SetUp();
        Utils::SetTickSourceForTesting([this] { return nowMs_; });
        auto w = std::make_shared<Config::Weapon>();
        w->bulletSpeed = 1000;
        Config::inst().weapons.Set(1, w);
        BulletNode::onLockHit() = [this](int32_t, int32_t bulletId, int32_t, int32_t fishId, Vector2) {
            hits_.push_back({bulletId, fishId});
        };
    }
    void TearDown() override {
        // Config is a singleton, so the table is replaced by an empty one to keep weapon 1 out of
        // later tests.
        Config::inst().weapons = decltype(Config::inst().weapons)();
        Utils::Reset();
        BattleFixture::TearDown();
    }
    BulletNode* Bullet() { return engine::GameObject::Create("bullet")->AddComponent<BulletNode>(); }
    FishNode* Target() {
        auto* go = engine::GameObject::Create("fish");
        auto* f = go->AddComponent<FishNode>();
        f->fishId = 42;
        f->isAlive = true;
        return f;  // no controller: its anchor is the view centre
    }
    int64_t nowMs_ = 5'000'000;
    std::vector<std::pair<int, int>> hits_;
};

// The barrel direction runs from the seat to the fire point, and roll 0 means straight along it
// for seat 1. An aim further than 98 degrees to the side is held at 98.
TEST_F(BulletNodeTest, AimIsClampedToTheBarrel) {
    const Vector2 fire = Position::GetFirePositionView(1);
    const Vector2 barrel = fire - Position::GetSeatPositionView(1);
    struct Case {
        const char* name;
        Vector2 aimOffset;  // from the fire point, in barrel units
        float roll;
    };
    // Turning (x, y) clockwise gives (y, -x); for example, a barrel pointing up as (0, 1) gives
    // (1, 0), which is to the right. The tiny share of it in the last case decides which side the
    // clamp picks, as straight behind would be a tie.
    const Vector2 side{barrel.y, -barrel.x};  // the barrel turned clockwise
    const Case cases[] = {
        {"straight ahead", barrel, 0},
        {"square to the right", side, -90},
        {"behind: clamped", barrel * -1.0f + side * 0.01f, -98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = Bullet();
        ASSERT_TRUE(b->Init(1, 1, 1, false, 0, fire + c.aimOffset, nullptr, nullptr));
        EXPECT_NEAR(Wrap(b->rotation()), Wrap(c.roll), 0.05f);
        EXPECT_NEAR(std::hypot(b->moveDir.x, b->moveDir.y), 1, 1e-4f);
        EXPECT_TRUE(b->enableCollide);
        const auto start = b->transform()->localPosition();
        // The bullet starts one unit along its direction from the fire point, not on the point
        // itself.
        EXPECT_NEAR(std::hypot(start.x - fire.x, start.y - fire.y), 1, 1e-4f);
    }
    // Seats across the table roll half a turn further.
    auto* top = Bullet();
    const Vector2 f3 = Position::GetFirePositionView(3);
    ASSERT_TRUE(top->Init(3, 1, 1, false, 0, f3 + (f3 - Position::GetSeatPositionView(3)), nullptr, nullptr));
    EXPECT_NEAR(Wrap(top->rotation()), 180, 0.05f);
}

TEST_F(BulletNodeTest, UnknownWeaponIsRefused) {
    auto* b = Bullet();
    EXPECT_FALSE(b->Init(1, 1, 99, false, 0, {0, 0}, nullptr, nullptr));
    EXPECT_FALSE(b->enableCollide);
    // Equal ticks mean that no flight leg was set up.
    EXPECT_EQ(b->srcTick, b->dstTick);
}

// A side edge flips x and negates the roll, 30 to -30. The top or bottom flips y and mirrors the
// roll to 180 - 30 = 150. A corner flips both, which is half a turn: 30 + 180 = 210.
TEST_F(BulletNodeTest, EdgesBounce) {
    const float hw = Position::halfViewWidth, hh = Position::halfViewHeight;
    struct Case {
        const char* name;
        Vector2 dst;
        Vector2 dirAfter;
        float rollAfter;
    };
    const Case cases[] = {
        {"side", {hw, 0.3f}, {-0.6f, 0.8f}, -30},
        {"top", {0.3f, hh}, {0.6f, -0.8f}, 150},
        {"corner", {-hw, -hh}, {-0.6f, -0.8f}, 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = Bullet();
        // Init is not called in this test, so the state that the bounce works on is filled in by
        // hand.
        b->cachedTrans = b->transform();
        b->moveDir = {0.6f, 0.8f};
        b->set_rotation(30);
        b->dstPoint = c.dst;
        b->OnReachEdgePoint();
        EXPECT_NEAR(b->moveDir.x, c.dirAfter.x, 1e-6f);
        EXPECT_NEAR(b->moveDir.y, c.dirAfter.y, 1e-6f);
        EXPECT_NEAR(Wrap(b->rotation()), Wrap(c.rollAfter), 0.01f);
        EXPECT_EQ(b->transform()->localPosition().x, c.dst.x);
    }
}

TEST_F(BulletNodeTest, StraightFlightReachesTheEdgeAndGoesOn) {
    auto* b = Bullet();
    const Vector2 fire = Position::GetFirePositionView(1);
    ASSERT_TRUE(b->Init(1, 1, 1, false, 0, fire + (fire - Position::GetSeatPositionView(1)), nullptr, nullptr));
    const Vector2 edge = b->dstPoint;
    EXPECT_NEAR(std::abs(edge.y), Position::halfViewHeight, 1e-3f);
    const int64_t leg = b->dstTick - b->srcTick;
    EXPECT_GT(leg, 0);
    nowMs_ += leg / 2;
    b->Update();
    EXPECT_LT(std::abs(b->transform()->localPosition().y - edge.y), std::abs(fire.y - edge.y));
    // Half a leg had already passed, so the clock now stands half a leg beyond the end. The new
    // leg still starts at the current tick, which means the overshoot is not carried into it.
    nowMs_ += leg;
    b->Update();
    EXPECT_LT(b->moveDir.y, 0);  // bounced off the top
    EXPECT_EQ(b->srcTick, nowMs_);
    EXPECT_GT(b->dstTick, nowMs_);
}

// A homing leg lasts at most 1000 ms, so moving the clock by that much is sure to end it.
// Collision stays off on the way, and the hit is reported through the hook with bullet 7 and fish
// 42. After it srcTick is 0, and a further Update reports nothing more.
TEST_F(BulletNodeTest, HomingHitsWithinASecond) {
    auto* fish = Target();
    auto* b = Bullet();
    ASSERT_TRUE(b->Init(1, 7, 1, false, 0, {}, fish, nullptr));
    EXPECT_FALSE(b->enableCollide);
    EXPECT_LE(b->dstTick - b->srcTick, 1000);
    nowMs_ += 1000;
    b->Update();
    EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{7, 42}}));
    EXPECT_EQ(b->srcTick, 0);
    b->Update();
    EXPECT_EQ(hits_.size(), 1u);
}

// Both ways of losing the target must end alike: the bullet lets go of the fish, turns collision
// on and gets a new leg that ends in the future. No hit is reported.
TEST_F(BulletNodeTest, VanishedTargetLetsTheBulletFlyOn) {
    struct Case {
        const char* name;
        bool destroy;  // else the fish only dies
    };
    for (const Case& c : {Case{"destroyed", true}, Case{"dead", false}}) {
        SCOPED_TRACE(c.name);
        auto* fish = Target();
        auto* b = Bullet();
        ASSERT_TRUE(b->Init(1, 7, 1, false, 0, {}, fish, nullptr));
        if (c.destroy)
            engine::Destroy(fish->gameObject());
        else
            fish->isAlive = false;
        // Lets the deferred Destroy take effect before Update looks at the target.
        Frames(1);
        nowMs_ += 100;
        b->Update();
        EXPECT_FALSE(b->fishNode);
        EXPECT_TRUE(b->enableCollide);
        EXPECT_GT(b->dstTick, nowMs_);
        EXPECT_TRUE(hits_.empty());
    }
}

// The starting angles of 10, 20 and 30 must all be replaced: x and y become 0 and z a whole number
// of degrees below 360. With 64 objects, a random roll practically cannot be the same each time.
TEST_F(BulletNodeTest, RandomRotateRollsAWholeDegreeWhenItStarts) {
    std::set<int> seen;
    for (int i = 0; i < 64; ++i) {
        auto* go = engine::GameObject::Create("effect");
        go->transform()->set_localEulerAngles({10, 20, 30});
        go->AddComponent<BulletRandomRotate>();
        Frames(1);  // Start runs before the first frame's update
        const engine::Vector3 e = go->transform()->localEulerAngles();
        EXPECT_NEAR(Wrap(e.x), 0, 1e-3);
        EXPECT_NEAR(Wrap(e.y), 0, 1e-3);
        const float roll = Wrap(e.z);
        EXPECT_NEAR(roll, std::round(roll), 1e-2) << roll;
        EXPECT_LT(std::lround(roll), 360);
        seen.insert(static_cast<int>(std::lround(roll)) % 360);
    }
    EXPECT_GT(seen.size(), 1u);  // not one fixed roll
}

}  // namespace
}  // namespace fishing
