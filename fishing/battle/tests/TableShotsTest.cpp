/*
 * Plays one shot through the whole chain, from the client's cache to a table server running in the
 * test, and waits for the server's answer. The client connects, enters a table and copies the
 * assigned seat into the static Game state, then the scene turns a cached shot into a bullet and
 * announces it. Nothing arrives by itself: messages and events are delivered while PumpUntil runs.
 * Because Game, Me, Config and the managers are static, TearDown has to put them back for the next
 * test.
 */
#include <gtest/gtest.h>

#include "apps/devserver/TableServer.h"
#include "fishing/battle/bullets/BulletManager.h"
#include "fishing/battle/fish/FishManager.h"
#include "fishing/battle/net/NetCenter.h"
#include "fishing/battle/net/NetSocket.h"
#include "fishing/battle/scene/BattleManagers.h"
#include "fishing/battle/scene/GameView.h"
#include "fishing/battle/tests/BattleFixture.h"
#include "fishing/battle/tests/NetTestSupport.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/core/Me.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Debug.h"

namespace fishing {
namespace {

using devserver::TableServer;

// The local player's shots, turned into bullets by the scene, are verified by the table server.
class TableShotsTest : public testing::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        capture_ = std::make_unique<engine::Debug::Capture>();
        TableServer::Options o;
        o.heartbeatMs = 20;
        // Fish groups are set an hour apart, far longer than the test runs, and the fixed seed
        // keeps the server's random choices repeatable.
        o.fishGroupMs = 3600 * 1000;
        o.rngSeed = 7;
        server_ = std::make_unique<TableServer>(o);
        EventCenter::Listen("SOCKET_CONNECT_SUCCESS", framework::Callback::Anonymous([this](const engine::Args&) { connected_ = true; }));
        auto w = std::make_shared<Config::Weapon>();
        w->bulletSpeed = 1000;
        Config::inst().weapons.Set(1, w);
        Config::inst().cfgCannons.Set(3, std::make_shared<Config::Cannon>());
        BattleManagers::Install();
        // Bare named objects take the place of templates, so the scene can build its views without
        // assets.
        GameView::templates() = [](engine::Transform* parent, const std::string&, const std::string& name) {
            return engine::GameObject::Create(name, parent);
        };
        view_ = engine::GameObject::Create("battle")->AddComponent<GameView>();
    }
    void TearDown() override {
        // The client is reset before its server stops, and the static state is cleared after both.
        NetCenter::inst().Reset();
        server_->Stop();
        Global::ResetInstalled();
        Game::Release();
        Game::playing = false;
        Me::userId = 0;
        Config::inst().weapons = decltype(Config::inst().weapons)();
        Config::inst().cfgCannons = decltype(Config::inst().cfgCannons)();
        capture_.reset();
        BattleFixture::TearDown();
    }
    // Network messages are handled first and events after them, so an event raised by a message
    // can be seen in the same round. The condition is tested after both updates, and false means
    // the time bound ran out.
    bool PumpUntil(const std::function<bool()>& done) {
        return testing::Eventually([&] {
            NetCenter::inst().Update();
            EventCenter::inst().Update();
            return done();
        });
    }

    std::unique_ptr<engine::Debug::Capture> capture_;
    std::unique_ptr<TableServer> server_;
    GameView* view_ = nullptr;
    bool connected_ = false;
};

TEST_F(TableShotsTest, LocalShotsAreVerifiedByTheTable) {
    NetCenter::Connect("127.0.0.1", server_->Start());
    ASSERT_TRUE(PumpUntil([&] { return connected_; }));
    // The handlers below refer to these local lists, so messages must not be pumped once the test
    // body has returned.
    std::vector<JObject> entered, fired;
    // Listening starts before the request is sent, so the reply cannot be missed.
    NetCenter::Listen("game_enter_table", NetHandler::Anonymous([&](const JObject& m) { entered.push_back(m); }));
    NetCenter::Listen("fire_response", NetHandler::Anonymous([&](const JObject& m) { fired.push_back(m); }));
    NetCenter::Send({{"cmd", "game"}, {"params", {{"action", "enter_table"}, {"userId", 42}}}});
    ASSERT_TRUE(PumpUntil([&] { return !entered.empty(); }));
    const auto& r = entered.back()["result"];
    Me::userId = 42;
    Game::tableId = r["tableId"].get<int64_t>();
    Game::seatId = r["seatId"].get<int>();
    // The seat comes from the server's reply, but the player in it is filled in by hand, with the
    // cannon set up in SetUp.
    Player me;
    me.userId = 42;
    me.cannonId = 3;
    Game::players[Game::seatId] = me;
    Game::playing = true;

    ASSERT_GE(Game::seatId, 1);
    ASSERT_LE(Game::seatId, 4);
    // A shot without an aim point is the local player's: aimed at the last touch and announced.
    // The UI space is centred: an aim left of and below the centre is on the screen.
    Game::lastFirePtUI = {-300, -150};
    // The shot is only stored here; GenBullet takes it from the cache and creates the bullet.
    Game::bulletManager->Cache(Game::seatId, 0, false, 1, 1, 10, 0, 0, {});
    view_->GenBullet();
    ASSERT_EQ(view_->bulletList.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return fired.size() == 1; }));
    EXPECT_EQ(fired[0]["reason"], 0);
    // The answer names the id the client gave its bullet, which ties it to this very shot.
    EXPECT_EQ(fired[0]["bulletId"], view_->bulletList[0]->bulletId);
}

}  // namespace
}  // namespace fishing
