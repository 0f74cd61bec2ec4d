/*
 * Checks the hit shapes, then the FishNode that uses them. A shape works out its limits in
 * Calculate from size and transform, so the helpers set those first. FishNode puts its own
 * conditions in front of the shapes: without a controller, off screen or dead, a fish isn't hit.
 * The later tests follow a fish's life: Init may record its first look and take a spawn handle,
 * and Die announces the end at once, then destroys the object or hands it back through the handle.
 * Listeners in the fixture collect the fish ids that the events carry.
 */
#include <gtest/gtest.h>

#include "fishing/battle/fish/FishColliderBox.h"
#include "fishing/battle/fish/FishColliderCircle.h"
#include "fishing/battle/fish/FishNode.h"
#include "fishing/battle/fish/FishViewVariants.h"
#include "fishing/battle/movement/DieReason.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

using engine::Vector2;
using engine::Vector3;

class FishColliderTest : public engine::testing::EngineTest {
protected:
    FishColliderBox* Box(Vector3 size, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
        auto* go = engine::GameObject::Create("box");
        go->transform()->set_localEulerAngles(euler);
        go->transform()->set_localScale(scale);
        auto* box = go->AddComponent<FishColliderBox>();
        box->size = size;
        box->Calculate();
        return box;
    }
    FishColliderCircle* Circle(float radius, float scale = 1) {
        auto* go = engine::GameObject::Create("circle");
        go->transform()->set_localScale({scale, scale, scale});
        auto* c = go->AddComponent<FishColliderCircle>();
        c->radius = radius;
        c->Calculate();
        return c;
    }
};

TEST_F(FishColliderTest, BoxPointTests) {
    struct Case {
        const char* name;
        Vector3 size, euler;
        Vector3 pt;
        bool hit;
    };
    // A box leaves out its border, so (1, 0, 0) misses a cube of half-size 1. The corner point
    // (0.9, 0.9) is 1.27 from the centre, beyond the inscribed radius 1, so the quick accept can't
    // settle it. At 45 degrees (1.2, 1.2) lies 1.70 along the long axis, within the half-length 2.
    // Tilted by 60 degrees, (0, 0.6) gets a local height of 0.3 and a depth of 0.52, more than the
    // thin box's half-depth of 0.1.
    const Case cases[] = {
        {"inside a long box", {20, 2, 2}, {}, {9.9f, 0.5f, 0}, true},
        // A quick-accept circle of sqrt(2) x the smallest half-size would take this one.
        {"above a long box", {20, 2, 2}, {}, {0, 1.2f, 0}, false},
        {"on a cube's edge", {2, 2, 2}, {}, {1, 0, 0}, false},
        {"just inside a cube", {2, 2, 2}, {}, {0.99f, 0, 0}, true},
        {"cube corner region inside", {2, 2, 2}, {}, {0.9f, 0.9f, 0}, true},
        {"outside the far radius", {2, 2, 2}, {}, {3, 0, 0}, false},
        {"depth of the point is ignored", {2, 2, 2}, {}, {0.5f, 0, 50}, true},
        // (1.2, 1.2) lies outside the axis-aligned extent (half-height 0.5) but on the rotated axis.
        {"rotated 45 degrees, on its axis", {4, 1, 0}, {0, 0, 45}, {1.2f, 1.2f, 0}, true},
        {"unrotated, same point", {4, 1, 0}, {}, {1.2f, 1.2f, 0}, false},
        // Tilted about x, the point gets a local depth: a flat box takes any depth, a thin one not.
        {"flat box tilted", {2, 2, 0}, {60, 0, 0}, {0, 0.6f, 0}, true},
        {"thin box tilted", {2, 2, 0.2f}, {60, 0, 0}, {0, 0.6f, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Box(c.size, c.euler)->CheckCollision(c.pt), c.hit);
    }
}

TEST_F(FishColliderTest, BoxQuickAcceptIsInscribed) {
    // The half-sizes are 10, 1 and 0. With the zero depth in the minimum the radius would be 0 and
    // the quick accept useless, so a flat box goes by its face.
    auto* flat = Box({20, 2, 0});
    EXPECT_FLOAT_EQ(flat->sqrDistMin, 1);  // no depth: the inscribed circle of the face
    auto* deep = Box({20, 4, 1});
    EXPECT_FLOAT_EQ(deep->sqrDistMin, 0.25f);  // the inscribed sphere
    // The scale counts first: the half-sizes become 3, 1 and 1, so the far radius squared is 9 + 1
    // + 1 = 11, or 9 + 1 = 10 without the depth.
    auto* scaled = Box({2, 2, 2}, {}, {3, 1, 1});
    EXPECT_FLOAT_EQ(scaled->sx, 3);
    EXPECT_FLOAT_EQ(scaled->sqrDistMax, 11);
    EXPECT_FLOAT_EQ(scaled->sqrDistMaxXY, 10);
}

TEST_F(FishColliderTest, SegmentTests) {
    struct Case {
        const char* name;
        bool circle;
        Vector2 a, b;
        float width;
        bool hit;
    };
    // Both shapes reach 1 from the origin. The wide bullet at y = 3 passes 2 above the box, so its
    // width of 3 must count towards one side by more than half to hit; for the circle, width
    // changes nothing. Equal end points give no direction to test along and are a miss, even at
    // the shape's centre.
    const Case cases[] = {
        {"box: across", false, {-5, 0.5f}, {5, 0.5f}, 0, true},
        {"box: passes by", false, {-5, 3}, {5, 3}, 0, false},
        {"box: passes by, wide bullet", false, {-5, 3}, {5, 3}, 3, true},
        {"box: stops short", false, {-5, 0}, {-2, 0}, 0, false},
        {"box: begins past it", false, {2, 0}, {5, 0}, 0, false},
        {"box: equal end points", false, {0, 0}, {0, 0}, 5, false},
        {"circle: across", true, {-5, 0.5f}, {5, 0.5f}, 0, true},
        {"circle: upwards", true, {0, -5}, {0, 5}, 0, true},
        {"circle: stops short", true, {-5, 0}, {-2, 0}, 0, false},
        {"circle: passes by, width unused", true, {-5, 1.5f}, {5, 1.5f}, 5, false},
        {"circle: equal end points", true, {0, 0}, {0, 0}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FishCollider* shape = c.circle ? static_cast<FishCollider*>(Circle(1)) : Box({2, 2, 2});
        EXPECT_EQ(shape->CheckCollision(c.a, c.b, c.width), c.hit);
    }
}

TEST_F(FishColliderTest, CirclePointTests) {
    struct Case {
        float radius, scale;
        Vector3 pt;
        bool hit;
    };
    // Unlike the box, a circle counts its rim as a hit. Scale 2 doubles the radius, so 1.5 is
    // inside. (0.6, 0.6) has a squared distance of 0.72 and hits, (0.8, 0.8) has 1.28 and misses.
    const Case cases[] = {
        {1, 1, {1, 0, 0}, true},  // the rim
        {1, 1, {1.01f, 0, 0}, false},
        {1, 2, {1.5f, 0, 0}, true},  // scaled by the world scale
        {1, 1, {0.6f, 0.6f, 9}, true},
        {1, 1, {0.8f, 0.8f, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Circle(c.radius, c.scale)->CheckCollision(c.pt), c.hit) << c.pt.x;
}

class FakeHandle final : public FishSpawnHandle {
public:
    void Restore() override { ++restored; }
    void Discard() override { ++discarded; }
    int restored = 0, discarded = 0;
};

class FishNodeTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventCenter::Listen(Events::EVT_FISH_NODE_DESTROY, framework::Callback::Anonymous([this](const engine::Args& a) {
                                destroyed_.push_back(static_cast<int>(a.at(0).AsInt()));
                            }));
        EventCenter::Listen(Events::EVT_FISH_NODE_BULLET_HIT, framework::Callback::Anonymous(
                                                                  [this](const engine::Args& a) { hits_.push_back(static_cast<int>(a.at(0).AsInt())); }));
    }
    // No controller is attached and the fish isn't made alive, so a test has to see to both before
    // hits can count. go_ follows the newest fish; after a second call the first is reachable
    // through its node alone.
    FishNode* Fish(int resId = 1101) {
        go_ = engine::GameObject::Create("fish");
        auto* node = go_->AddComponent<FishNode>();
        auto* view = engine::GameObject::Create("view", go_->transform());
        node->fishView = view->AddComponent<FishView>();
        node->colliders.push_back(go_->AddComponent<FishColliderCircle>());
        node->wave.fishResId = resId;
        return node;
    }
    engine::GameObject* go_ = nullptr;
    std::vector<int> destroyed_, hits_;
};

TEST_F(FishNodeTest, OnlyAliveFishOnScreenAreHit) {
    auto* fish = Fish();
    const Vector3 centre{0, 0, 0};
    EXPECT_FALSE(fish->CheckCollision(centre));  // no controller
    fish->controller = go_->AddComponent<FishController>();
    struct Case {
        bool onScreen, alive, hit;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        fish->controller->isInScreen = c.onScreen;
        fish->isAlive = c.alive;
        EXPECT_EQ(fish->CheckCollision(centre), c.hit);
        EXPECT_EQ(fish->CheckCollision(Vector2{-3, 0}, Vector2{3, 0}, 0), c.hit);
        EXPECT_EQ(fish->CheckInRange({0.5f, 0.5f, 0}, 1), c.hit);
    }
    EXPECT_FALSE(fish->CheckInRange({1, 0, 0}, 1));  // strictly inside the range
    // The last round left the fish dead, and the hit event is still sent with its id: OnBulletHit
    // doesn't ask isAlive.
    fish->fishId = 77;
    fish->OnBulletHit();
    EXPECT_EQ(hits_, std::vector<int>{77});
}

// A hit shape that answers the camera rays, as a fish kind of the fishing logic may.
class RayCollider final : public FishCollider {
    ENGINE_COMPONENT(RayCollider, "RayCollider")
public:
    bool CheckCollisionRayOrthographic(const engine::Ray&) const override {
        order.push_back('o');
        return orthographic;
    }
    bool CheckCollisionRayPerspective(const engine::Ray&) const override {
        order.push_back('p');
        return perspective;
    }
    bool orthographic = false, perspective = false;
    mutable std::string order;
};

TEST_F(FishNodeTest, RayTestsAskThePerspectiveRayFirst) {
    auto* fish = Fish();
    const engine::Ray ortho{{0, 0, -10}, {0, 0, 1}}, persp{{0, 1, -10}, {0, 0, 1}};
    // The table's own shapes never answer a ray.
    EXPECT_FALSE(fish->CheckCollision(ortho, persp));  // no controller
    fish->controller = go_->AddComponent<FishController>();
    fish->controller->isInScreen = true;
    fish->isAlive = true;
    EXPECT_FALSE(fish->CheckCollision(ortho, persp));
    auto* box = go_->AddComponent<FishColliderBox>();
    // Large enough for the orthographic ray along z to run straight through it, so the miss shows
    // that a box doesn't answer rays, not that the ray went by.
    box->size = {100, 100, 0};
    box->Calculate();
    fish->colliders.push_back(box);
    EXPECT_FALSE(fish->CheckCollision(ortho, persp));

    // Added behind a circle and a box that decline, so being asked at all shows that the node goes
    // on past shapes without an answer.
    auto* ray = go_->AddComponent<RayCollider>();
    fish->colliders.push_back(ray);
    struct Case {
        const char* name;
        bool onScreen, alive, orthographic, perspective;
        bool hit;
        const char* asked;
    };
    // The last column is the order of questions: "p" means that a perspective hit ends the search,
    // "po" that the orthographic ray is tried after a perspective miss, and nothing that the node
    // refused before asking the shape.
    const Case cases[] = {
        {"orthographic hit", true, true, true, false, true, "po"},
        {"perspective hit stops there", true, true, true, true, true, "p"},
        {"neither", true, true, false, false, false, "po"},
        {"off screen", false, true, true, true, false, ""},
        {"dead", true, false, true, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fish->controller->isInScreen = c.onScreen;
        fish->isAlive = c.alive;
        ray->orthographic = c.orthographic;
        ray->perspective = c.perspective;
        ray->order.clear();
        EXPECT_EQ(fish->CheckCollision(ortho, persp), c.hit);
        EXPECT_EQ(ray->order, c.asked);
    }
}

TEST_F(FishNodeTest, UnfreezeTracksKeepSwimming) {
    auto* fish = Fish();
    fish->controller = go_->AddComponent<FishController>();
    for (auto [track, moving] : {std::pair{"fish_unfreeze_1", true}, std::pair{"fish_01", false}}) {
        fish->wave.trackName = track;
        fish->controller->isMoving = true;
        fish->Freeze();
        EXPECT_EQ(fish->controller->isMoving, moving) << track;
    }
    fish->controller->isMoving = true;
    fish->StopMove();  // no track check
    EXPECT_FALSE(fish->controller->isMoving);
}

TEST_F(FishNodeTest, Disposal) {
    struct Case {
        const char* name;
        int reason;
        bool pooled, discard;
        int restoredAtOnce, restoredLater, discardedLater;
        bool destroyedAtOnce, destroyedLater;
    };
    // The reason sets the time and the handle sets the way. EXIT acts at once, CATCH after about 3
    // s; without a handle the object is destroyed, with one it is restored or discarded and lives
    // on. A restore at once must still read 1 later, so it may not run twice.
    const Case cases[] = {
        {"exit, no pool", DieReason::EXIT, false, false, 0, 0, 0, true, true},
        {"catch, no pool", DieReason::CATCH, false, false, 0, 0, 0, false, true},
        {"exit, pooled", DieReason::EXIT, true, false, 1, 1, 0, false, false},
        {"catch, pooled", DieReason::CATCH, true, false, 0, 1, 0, false, false},
        {"catch, pooled, discarded", DieReason::CATCH, true, true, 0, 0, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* fish = Fish();
        auto handle = std::make_shared<FakeHandle>();
        fish->Init(FishWave{}, 1101, 9, 1, 0, 0, false, c.pooled ? handle : nullptr);
        EXPECT_TRUE(fish->isAlive);
        fish->DiscardSpawnHandle = c.discard;
        // The Ref turns false once its object is destroyed, so it can still be asked when go_ no
        // longer points to a live object.
        engine::Ref<engine::GameObject> ref(go_);
        destroyed_.clear();
        fish->Die(c.reason, 2, {}, 0, 0);
        EXPECT_EQ(destroyed_, std::vector<int>{9});
        EXPECT_FALSE(fish->isAlive);
        Frames(1);
        EXPECT_EQ(handle->restored, c.restoredAtOnce);
        EXPECT_EQ(!ref, c.destroyedAtOnce);
        Frames(200);  // past 3 s
        EXPECT_EQ(handle->restored, c.restoredLater);
        EXPECT_EQ(handle->discarded, c.discardedLater);
        EXPECT_EQ(!ref, c.destroyedLater);
        // Pooled fish get here. The node has let go of its handle, so it can't hand the fish back
        // twice; FakeHandle merely counts, which leaves the object for the test to destroy.
        if (ref) {
            EXPECT_FALSE(fish->spawnHandle);
            engine::Destroy(go_);
        }
    }
}

TEST_F(FishNodeTest, PooledFishGetTheirFirstLookBack) {
    auto* fish = Fish();
    auto* bone = engine::GameObject::Create("bone", fish->fishView->transform());
    // A scale other than 1 tells a recorded look from a plain reset: falling back to 1 would fail
    // the check below.
    bone->transform()->set_localScale({2, 2, 2});
    auto* boneSprite = bone->AddComponent<engine::SpriteRenderer>();
    fish->fishView->bone = bone;
    auto handle = std::make_shared<FakeHandle>();
    fish->Init(FishWave{}, 1101, 1, 1, 0, 0, false, handle);
    ASSERT_TRUE(fish->_initInfo);
    // Changes from the first life, which the second Init has to undo: bone scale 5 back to 2, view
    // scale 3 back to 1, red back to white.
    bone->transform()->set_localScale({5, 5, 5});
    boneSprite->color = engine::Color{1, 0, 0, 1};
    fish->fishView->transform()->set_localScale({3, 3, 3});
    fish->Init(FishWave{}, 1101, 2, 1, 0, 0, false, handle);
    EXPECT_EQ(bone->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(fish->fishView->transform()->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(boneSprite->color, engine::Color::white());
    // 1105 is never pooled: nothing is recorded.
    auto* other = Fish(1105);
    other->Init(FishWave{}, 1105, 3, 1, 0, 0, false, handle);
    EXPECT_FALSE(other->_initInfo);
}

TEST_F(FishNodeTest, KindViewsStartAsTheirTemplatesExpectAndTakeTheFishIdentity) {
    auto* fish = Fish(1542);
    auto* go = engine::GameObject::Create("view1542", go_->transform());
    auto* v1542 = go->AddComponent<FishView1542>();
    EXPECT_EQ(v1542->exitAnimationTime, 3.5f);
    EXPECT_EQ(v1542->exitAnimationName, "exit");
    EXPECT_EQ(v1542->enterAnimationName, "enter");
    EXPECT_FALSE(v1542->isFreeze);
    EXPECT_TRUE(v1542->actions.empty());
    auto* v1512 = go->AddComponent<FishView1512>();
    auto* god = go->AddComponent<FishViewGoldGod>();
    for (auto [value, max] : {std::pair{v1512->value, v1512->maxValue}, std::pair{god->value, god->maxValue}}) {
        EXPECT_EQ(value, 300);
        EXPECT_EQ(max, 5000);
    }
    // A kind's view is a view: the node copies the fish's identity into it.
    fish->fishView = v1542;
    FishWave w(1542, 31, 7, 12.5, 0, true, "boss_track");
    fish->Init(w, 1542, 31, 7, 12.5, 0, false, nullptr);
    EXPECT_EQ(v1542->fishId, 31);
    EXPECT_EQ(v1542->pathId, 7);
    EXPECT_EQ(v1542->enterTime, 12.5);
    EXPECT_EQ(v1542->wave.trackName, "boss_track");
    // Asking for the base type finds the derived view, so code that looks up a FishView needn't
    // know the kind.
    EXPECT_EQ(go->GetComponent<FishView>(), v1542);
}

}  // namespace
}  // namespace fishing
