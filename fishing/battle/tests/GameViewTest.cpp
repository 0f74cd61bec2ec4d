/*
 * Drives a GameView over the global Game, Config, Track and Path state and checks how it creates,
 * hits, removes and looks up fish, bullets and nets. The fixture fills those globals with one
 * weapon, two fish rows and one seated player, and swaps the template loader for a factory that
 * notes each requested name in requested_. A test places fish and bullets by hand, runs one step
 * such as CheckCollision, GenFish or SyncFish, then reads the view's lists and hitFish_, which an
 * event listener fills. As the state is global, it has to be emptied again after each test.
 */
#include <gtest/gtest.h>

#include "fishing/battle/bullets/BulletManager.h"
#include "fishing/battle/fish/FishColliderCircle.h"
#include "fishing/battle/fish/FishManager.h"
#include "fishing/battle/movement/DieReason.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/routes/Track.h"
#include "fishing/battle/scene/GameView.h"
#include "fishing/battle/tests/BattleFixture.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/Me.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/ScriptedHost.h"

namespace fishing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Assigning a default-constructed table drops its rows, so none set by one test or loop case
// reaches the next.
template <class M>
void Empty(M& m) {
    m = M();
}

class GameViewTest : public testing::BattleFixture {
protected:
    // The clock, config rows, managers and template hook are all in place before the GameView
    // component is added at the end.
    void SetUp() override {
        BattleFixture::SetUp();
        Utils::Reset();
        // The tick is read from nowMs_ and not from a real clock, so time stands still while a
        // test runs, however many frames it ticks.
        Utils::SetTickSourceForTesting([this] { return nowMs_; });
        Utils::SetServerTime(100, 0.001);  // server second 100 now
        Path::LoadFromText("7|x|0,320,0;1136,320,2|0,320,0,320;1136,320,1136,320|100\n");
        Track::Clear();
        auto w = std::make_shared<Config::Weapon>();
        w->bulletSpeed = 1000;
        Config::inst().weapons.Set(1, w);
        // The two priorities differ so that a lookup by priority gives another answer than one by
        // list order: 1102 outranks 1101.
        for (auto [id, priority] : {std::pair{1101, 1.0f}, std::pair{1102, 5.0f}}) {
            auto f = std::make_shared<Config::Fish>();
            f->priority = priority;
            Config::inst().fishes.Set(id, f);
        }
        Game::playing = true;
        Game::fishManager = std::make_shared<FishManager>();
        Game::bulletManager = std::make_shared<BulletManager>();
        // Seat 1 holds cannon 3 at level 2, from which the expected names bullet_3_2 and net_3
        // follow. Seat 2 stays without a player, which the net test uses as its empty seat.
        Player p;
        p.userId = 9001;
        p.cannonId = 3;
        p.cannonLevel = 2;
        Game::players[1] = p;
        // The name is noted before the object is made, so requested_ keeps the order of requests.
        // Only the fish group gets components, because InitFishNode needs a node, a controller and
        // a collider; bullets and nets are bare objects.
        GameView::templates() = [this](engine::Transform* parent, const std::string& group, const std::string& name) {
            requested_.push_back(group + "/" + name);
            auto* go = engine::GameObject::Create(name, parent);
            if (group == "fish") {
                auto* node = go->AddComponent<FishNode>();
                node->controller = go->AddComponent<FishController>();
                auto* c = go->AddComponent<FishColliderCircle>();
                c->radius = 0.5f;
                c->Calculate();
                node->colliders.push_back(c);
            }
            return go;
        };
        view_ = engine::GameObject::Create("battle")->AddComponent<GameView>();
        // The fourth argument of the hit event is the fish id, and the tests compare only that.
        EventCenter::Listen(Events::INNER_BULLET_HIT_FISH, framework::Callback::Anonymous([this](const engine::Args& a) {
                                hitFish_.push_back(static_cast<int>(a.at(3).AsInt()));
                            }));
    }
    void TearDown() override {
        Game::Release();
        Game::playing = false;
        Empty(Config::inst().weapons);
        Empty(Config::inst().fishes);
        Empty(Config::inst().cfgCannons);
        Utils::Reset();
        Track::Clear();
        BattleFixture::TearDown();
    }
    // Fills cfgCannons, the table that decides whether a shot becomes a bullet. Nets are chosen
    // from the separate cannons table, which the net test fills itself.
    void AddCannon(int id, int laserFury = 0) {
        auto c = std::make_shared<Config::Cannon>();
        c->isLaserFury = laserFury;
        Config::inst().cfgCannons.Set(id, c);
    }
    // Makes a live fish the way the view does, then pins it. The position is set after
    // InitFishNode so that it has the last word, and with isMoving off the fish stays there while
    // frames run.
    FishNode* Fish(int id, int resId, Vector3 at) {
        FishWave w(resId, id, 7, 100, 0, false, "t");
        auto* f = view_->InitFishNode(w);
        f->transform()->set_position(at);
        f->controller->isInScreen = true;
        f->controller->isMoving = false;
        return f;
    }
    // Puts a bullet into the view without a shot from BulletManager. It must go into both bullets
    // and bulletList, since the view keeps the two in step and the tests check both. The key joins
    // seat and id, so two seats may each own a bullet 1.
    BulletNode* FreeBullet(int seat, int id, Vector3 at) {
        auto* b = engine::GameObject::Create("b")->AddComponent<BulletNode>();
        b->seatId = seat;
        b->bulletId = id;
        b->enableCollide = true;
        b->transform()->set_position(at);
        view_->bullets[GameView::BulletKey(seat, id)] = b;
        view_->bulletList.push_back(b);
        return b;
    }
    int64_t nowMs_ = 1'000'000;
    GameView* view_ = nullptr;
    std::vector<std::string> requested_;
    std::vector<int> hitFish_;
};

// Bullet 5 lies 0.1 from both fish centres, well inside both circles of radius 0.5. Fish 1 takes
// the hit because it was added first, although fish 2 has the higher priority. One hit is reported
// and the bullet leaves both containers, while the far bullet at (3, 3) stays.
TEST_F(GameViewTest, OverlappingFishTheEarlierIsHit) {
    Fish(1, 1101, {0, 0, 0});
    Fish(2, 1102, {0.2f, 0, 0});
    FreeBullet(1, 5, {0.1f, 0, 0});
    auto* missed = FreeBullet(2, 6, {3, 3, 0});
    view_->CheckCollision();
    EXPECT_EQ(hitFish_, std::vector<int>{1});
    EXPECT_FALSE(view_->bullets.contains(GameView::BulletKey(1, 5)));
    EXPECT_EQ(view_->bulletList, std::vector<BulletNode*>{missed});
    // The display priority decides a position lookup instead.
    EXPECT_EQ(view_->GetFishAtPosition({0.1f, 0}), 2);
}

// A scene replaced by a newer one leaves the newer one's hooks in place when it goes.
TEST_F(GameViewTest, AReplacedSceneLeavesTheLiveOnesHooks) {
    // The second view takes over GameView::inst as soon as it is added, while the first one is
    // still alive.
    auto* newer = engine::GameObject::Create("newer")->AddComponent<GameView>();
    ASSERT_EQ(GameView::inst, newer);
    engine::Destroy(view_->gameObject());
    // Destroy takes effect with the frame, so one has to run before the hooks are looked at.
    Frames(1);
    EXPECT_EQ(GameView::inst, newer);
    EXPECT_TRUE(BulletNode::onLockHit());
    EXPECT_TRUE(BulletNode::showNet());
    engine::Destroy(newer->gameObject());
    Frames(1);
    EXPECT_EQ(GameView::inst, nullptr);
    EXPECT_FALSE(BulletNode::onLockHit());
    // The object behind view_ was destroyed above, so the pointer must not be kept.
    view_ = nullptr;
}

// Checks the flag first and its effect second. The flag is false for exactly two models, and
// neighbours such as iPhone7,3 show that the whole model string counts and not its beginning.
TEST_F(GameViewTest, SlowDevicesTestHitsEverySecondFrame) {
    struct Case {
        const char* model;
        bool everyFrame;
    };
    const Case cases[] = {{"iPhone7,2", false}, {"iPhone7,1", false}, {"iPhone7,3", true}, {"iPhone8,1", true}, {"Desktop", true}};
    engine::Destroy(view_->gameObject());  // one live scene at a time
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto host = std::make_unique<engine::ScriptedHost>();
        engine::DeviceFacts facts;
        facts.model = c.model;
        host->SetDevice(facts);
        // The host has to be installed before the view is created, because the flag is already
        // settled when AddComponent returns.
        engine::NativeLayer::SetHost(std::move(host));
        auto* view = engine::GameObject::Create("slow")->AddComponent<GameView>();
        EXPECT_EQ(view->notiPhone6, c.everyFrame);
        engine::Destroy(view->gameObject());
        Frames(1);
    }
    engine::NativeLayer::Reset();
    view_ = engine::GameObject::Create("battle")->AddComponent<GameView>();
    // Setting the flag by hand selects the slow path whatever device the host now reports.
    view_->notiPhone6 = false;
    Fish(1, 1101, {0, 0, 0});
    // Each frame a new bullet over the fish: only every second frame tests them.
    std::vector<bool> tested;
    for (int frame = 0; frame < 4; ++frame) {
        hitFish_.clear();
        FreeBullet(1, 10 + frame, {0, 0, 0});
        Frames(1);
        tested.push_back(!hitFish_.empty());
        if (tested.back()) {
            EXPECT_TRUE(view_->bulletList.empty());
        }
        // A bullet that was skipped in this frame would be tested in the next one and blur the
        // pattern, so each frame starts without leftovers.
        view_->bulletList.clear();
        view_->bullets.clear();
    }
    // Which of the two frames does the testing is left open; only the alternation is fixed.
    EXPECT_NE(tested[0], tested[1]);
    EXPECT_EQ(tested[0], tested[2]);
    EXPECT_EQ(tested[1], tested[3]);
}

// Ids 1 and 3 come from two groups yet end up in one report, joined as "1,3". Id 9 has no live
// fish, so it raises no event and is left out of the report. Fish 2 is not listed and lives on.
TEST_F(GameViewTest, SyncFishRemovesTheListedDeadAndReportsThem) {
    std::vector<std::pair<int32_t, engine::Args>> reports;
    GameView::report() = [&](int32_t id, const engine::Args& pairs) { reports.emplace_back(id, pairs); };
    std::vector<int> died;
    EventCenter::Listen(Events::FISH_DIE, framework::Callback::Anonymous([&](const engine::Args& a) {
                            died.push_back(static_cast<int>(a.at(0).AsInt()));
                            EXPECT_EQ(a.at(2).AsInt(), DieReason::EXIT);
                        }));
    for (int id : {1, 2, 3}) Fish(id, 1101, {0, 0, 0});
    view_->SyncFish({{"t", 100, 1, {1, 9}}, {"u", 100, 3, {3}}});
    EXPECT_EQ(died, (std::vector<int>{1, 3}));
    EXPECT_EQ(view_->fishList.size(), 1u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 120202);
    ASSERT_EQ(reports[0].second.size(), 2u);
    EXPECT_EQ(reports[0].second[0].AsString(), "diff");
    EXPECT_EQ(reports[0].second[1].AsString(), "1,3");
    // Nothing removed, nothing reported.
    view_->SyncFish({{"t", 100, 1, {1, 9}}});
    EXPECT_EQ(reports.size(), 1u);
    // The hook refers to the local reports vector, so it has to be removed before the test
    // returns.
    GameView::report() = nullptr;
}

// The bullet lies on fish 2 while it is locked to fish 1. With collision off the first check finds
// nothing; the death of fish 1 clears the lock and turns collision on, so the same bullet in the
// same place then hits fish 2.
TEST_F(GameViewTest, LockedBulletOfADeadFishFliesOnAndHitsAnother) {
    auto* locked = Fish(1, 1101, {0, 0, 0});
    Fish(2, 1101, {2, 0, 0});
    auto* b = FreeBullet(1, 5, {2, 0, 0});
    b->enableCollide = false;
    b->fishNode = locked;
    // The flight fields are filled by hand because this bullet never went through GenBullet.
    b->cachedTrans = b->transform();
    b->bulletSpeed = 1000;
    b->moveDir = {1, 0};
    view_->CheckCollision();
    EXPECT_TRUE(hitFish_.empty());  // locked bullets are not tested
    view_->FishDie(1, DieReason::CATCH, 1, {}, 0, 0);
    EXPECT_FALSE(b->fishNode);
    EXPECT_TRUE(b->enableCollide);
    view_->CheckCollision();
    EXPECT_EQ(hitFish_, std::vector<int>{2});
}

// Track "t" has three rows, so caching it from id 10 gives fish 10, 11 and 12; "t_unfreeze" has
// one row and gives 20. Both are cached for second 99, one before the server's 100, so they are
// due at once.
TEST_F(GameViewTest, DueWavesEnter) {
    Track::LoadTrack("t", "h\n1101|0|50|7\n1101|0|50|7\n1101|0|50|7\n");
    Track::LoadTrack("t_unfreeze", "h\n1101|0|50|7\n");
    struct Case {
        const char* name;
        bool frozen;
        bool liveFirst;  // the first due wave's fish is still live
        std::vector<int> created;
    };
    const Case cases[] = {
        {"all due", false, false, {10, 11, 12, 20}},
        {"frozen: only unfreeze tracks", true, false, {20}},
        // Equal entry times: 12 comes first. It was there already.
        {"a live id stops the fetch", false, true, {12, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop walks a copy, because FishDie takes the fish out of fishList.
        for (auto* f : std::vector<FishNode*>(view_->fishList)) view_->FishDie(f->fishId, DieReason::EXIT, 0, {}, 0, 0);
        Game::fishManager->Clear();
        Game::fishManager->Cache("t", 10, 99, {}, 0);
        Game::fishManager->Cache("t_unfreeze", 20, 99, {}, 0);
        if (c.liveFirst) Fish(12, 1101, {});
        Game::isFrozen = c.frozen;
        view_->GenFish();
        Game::isFrozen = false;
        std::vector<int> created;
        for (auto* f : view_->fishList) created.push_back(f->fishId);
        // The order of creation is not part of the check.
        std::sort(created.begin(), created.end());
        EXPECT_EQ(created, c.created);
        if (c.liveFirst) {
            // Of the four waves cached, 12 and 20 are gone, so 10 and 11 still wait.
            EXPECT_EQ(Game::fishManager->fishes.size(), 2u);  // the live one's wave was consumed
        }
    }
}

// The template follows from cannon, level and fury: 3 and 2 give bullet_3_2, fury adds a suffix,
// and a fury shot from a laser cannon gets the empty template.
TEST_F(GameViewTest, ShotsBecomeBullets) {
    struct Case {
        const char* name;
        int cannonLaserFury;  // -1: no cannon row
        bool fury;
        std::string firstTemplate;
        size_t bullets;
    };
    const Case cases[] = {
        {"ordinary", 0, false, "cannon/bullet_3_2", 1},
        {"fury", 0, true, "cannon/bullet_3_2_fury", 1},
        {"laser fury", 1, true, "cannon/bullet_empty", 1},
        {"no cannon row", -1, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Empty(Config::inst().cfgCannons);
        if (c.cannonLaserFury >= 0) AddCannon(3, c.cannonLaserFury);
        Game::bulletManager->Reset();
        // Id 0 removes all bullets of the seat, here the one left by the previous case. requested_
        // is cleared afterwards, so it holds only what the coming shot asks for.
        view_->BulletDie(1, 0);
        requested_.clear();
        Game::bulletManager->Cache(1, 0, c.fury, 1, 1, 1, 0, 0, {300, 300});
        view_->GenBullet();
        EXPECT_EQ(view_->bulletList.size(), c.bullets);
        EXPECT_EQ(requested_.empty() ? "" : requested_.front(), c.firstTemplate);
        // In flight while the bullet flies; released at once when it cannot.
        EXPECT_EQ(Game::bulletManager->GetFireLength(1), c.bullets);
    }
}

// Each of the 15 shots is dropped for want of a cannon row and must give back its in-flight count.
// If one kept it, the count would not end at 0. The shot after the row is added shows that the
// seat can still fire.
TEST_F(GameViewTest, MissingCannonNeverBlocksTheSeat) {
    for (int i = 0; i < 15; ++i) {
        Game::bulletManager->Cache(1, 0, false, 1, 1, 1, 0, 0, {300, 300});
        view_->GenBullet();
    }
    EXPECT_EQ(Game::bulletManager->GetFireLength(1), 0u);
    AddCannon(3);
    Game::bulletManager->Cache(1, 0, false, 1, 1, 1, 0, 0, {300, 300});
    view_->GenBullet();
    EXPECT_EQ(view_->bulletList.size(), 1u);
}

// Id 0 clears seat 1 without a single net, while a real id removes that one bullet and shows one.
// Seat 2 also has a bullet 1, which must survive the clearing of seat 1.
TEST_F(GameViewTest, SeatWideBulletDieShowsNoNets) {
    int nets = 0;
    BulletNode::showNet() = [&](BulletNode*) { ++nets; };
    FreeBullet(1, 1, {5, 5, 0});
    FreeBullet(1, 2, {5, 5, 0});
    auto* other = FreeBullet(2, 1, {5, 5, 0});
    view_->BulletDie(1, 0);
    EXPECT_EQ(view_->bulletList, std::vector<BulletNode*>{other});
    EXPECT_EQ(nets, 0);
    view_->BulletDie(2, 1);
    EXPECT_EQ(nets, 1);
    EXPECT_TRUE(view_->bullets.empty());
}

// The net's name uses the cannon id but not its level. An ordinary net needs no cannon row; a fury
// net does, and without one nothing is requested. A seat without a player gets no net either.
TEST_F(GameViewTest, NetsByCannonAndFury) {
    struct Case {
        const char* name;
        int seat;
        bool fury;
        int laserFury;  // -1: no cannon row
        std::vector<std::string> requested;
    };
    const Case cases[] = {
        {"ordinary", 1, false, -1, {"cannon/net_3"}},
        {"fury", 1, true, 0, {"cannon/net_3_fury"}},
        {"laser fury", 1, true, 1, {"cannon/net_empty"}},
        {"fury without a cannon row", 1, true, -1, {}},
        {"empty seat", 2, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Empty(Config::inst().cannons);
        if (c.laserFury >= 0) {
            auto row = std::make_shared<Config::Cannon>();
            row->isLaserFury = c.laserFury;
            Config::inst().cannons.Set(3, row);
        }
        requested_.clear();
        auto* b = FreeBullet(c.seat, 1, {1, 1, 0});
        b->isFury = c.fury;
        view_->BulletDie(c.seat, 1);
        EXPECT_EQ(requested_, c.requested);
    }
    // TearDown does not empty this table, so the test does it.
    Empty(Config::inst().cannons);
}

TEST_F(GameViewTest, RangeGridAndLookups) {
    // Radius 100, interval 50: a 4 x 4 grid from -2 to +1 steps.
    auto* low = Fish(1, 1101, {-100, -100, 0});
    Fish(2, 1101, {100, 100, 0});  // +2 steps: outside the grid
    Fish(3, 1101, {50, 0, 0});
    auto ids = view_->GetFishesInRangeEvenly({0, 0}, 100, 50);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3}));
    // An interval of 0 has no grid steps and gives an empty result.
    EXPECT_TRUE(view_->GetFishesInRangeEvenly({0, 0}, 100, 0).empty());
    EXPECT_EQ(view_->GetFishResID(1), 1101);
    EXPECT_EQ(view_->GetFishResID(99), 0);
    EXPECT_EQ(view_->GetFishByFishId(1), low->fishView.get());
    EXPECT_EQ(view_->GetFishPosUI(99), (Vector2{}));
    // Fish 2 lies outside the grid above but still counts as on screen, so hiding fish 1 leaves
    // fish 2 and 3.
    low->controller->isInScreen = false;
    EXPECT_EQ(view_->GetFishesInScreen().size(), 2u);
}

}  // namespace
}  // namespace fishing
