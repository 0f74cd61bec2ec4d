/*
 * Runs bullets, nets and fish through a real object pool fed by a small package built for the
 * test. SetUp writes the prefabs, builds and opens the package, creates the spawner and fills the
 * global game state with one player. The tests then ask the GameView for objects and follow them
 * by the spawner's lent and idle counts. Which prefabs exist decides the outcome, as the view
 * looks them up by cannon, level and fish kind. TearDown clears the globals for the next test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "fishing/battle/bullets/BulletManager.h"
#include "fishing/battle/bullets/BulletNet.h"
#include "fishing/battle/fish/FishManager.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/scene/GameView.h"
#include "fishing/battle/tests/BattleFixture.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/instances/GameObjectPoolManager.h"
#include "platform/instances/Spawner.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/ResourcePackage.h"

namespace fishing {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // package builder reads it; binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << text;
}

// With the pool switch on, bullets and nets come from the "FishPackage" spawner (a package shipped
// with the app, read offline) and go back to it; the battle scene's end destroys them all.
class GameViewPoolTest : public testing::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        const fs::path src = root() / "src" / Game::FishPackageName;
        Write(src / "package.json", R"({"version": "1.0.0", "load": "offset",
              "groups": [{"name": "all", "folder": "Assets/", "tags": ["game"]}]})");
        Write(src / "Assets/GameRes/Cannon/Prefab/bullet_3_2.prefab", R"({"name": "bullet_3_2"})");
        Write(src / "Assets/GameRes/Cannon/Prefab/net_fury.prefab", R"({"name": "net_fury"})");
        // This prefab has a name but no FishNode, and kind 1102 has no prefab at all; the fish
        // test relies on both.
        Write(src / "Assets/Fishes/prefabs/1101.prefab", R"({"name": "1101"})");
        std::string error;
        const fs::path shipped = fs::path(engine::Application::dataPath()) / "assets/yoo" / Game::FishPackageName;
        ASSERT_TRUE(engine::PackageBuilder::BuildPackage(src.string(), shipped.string(), &error)) << error;
        engine::PackageSystem::Initialize();
        auto* p = engine::PackageSystem::CreatePackage(Game::FishPackageName);
        auto init = p->InitializeAsync(std::make_shared<engine::OfflinePlayModeParameters>());
        // Initialization moves on as the engine ticks, so the loop has to drive it. The wall-clock
        // limit turns one that never finishes into a failed ASSERT instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!init->IsDone() && std::chrono::steady_clock::now() < deadline) engine::Engine::Tick(1.0f / 60);
        ASSERT_EQ(init->Status(), engine::EOperationStatus::Succeed) << init->Error();
        engine::GameObjectPoolManager::Initialize();
        spawner_ = engine::GameObjectPoolManager::CreateSpawner(Game::FishPackageName);
        GameView::poolSwitch() = [] { return true; };

        Utils::Reset();
        Utils::SetServerTime(100, 0.001);
        Path::LoadFromText("7|x|0,320,0;1136,320,2|0,320,0,320;1136,320,1136,320|100\n");
        auto w = std::make_shared<Config::Weapon>();
        w->bulletSpeed = 1000;
        Config::inst().weapons.Set(1, w);
        Config::inst().cfgCannons.Set(3, std::make_shared<Config::Cannon>());
        Game::playing = true;
        Game::fishManager = std::make_shared<FishManager>();
        Game::bulletManager = std::make_shared<BulletManager>();
        Player p1;
        p1.userId = 9001;
        // Cannon 3 at level 2 leads to bullet_3_2, the one bullet prefab in the package.
        p1.cannonId = 3;
        p1.cannonLevel = 2;
        Game::players[1] = p1;
        view_ = engine::GameObject::Create("battle")->AddComponent<GameView>();
        view_->bulletRoot = engine::GameObject::Create("bullets")->transform();
        view_->fishRoot = engine::GameObject::Create("fishes")->transform();
    }
    void TearDown() override {
        Game::Release();
        Game::playing = false;
        Config::inst().weapons = decltype(Config::inst().weapons)();
        Config::inst().cfgCannons = decltype(Config::inst().cfgCannons)();
        Utils::Reset();
        engine::Engine::Reset();
        BattleFixture::TearDown();
    }
    // Caches a bullet for player slot 1, lets the view create it and looks it up under the same
    // slot and id. The result is null if none was made, so callers assert it before use.
    BulletNode* Shoot(int bulletId) {
        Game::bulletManager->Cache(1, bulletId, false, 1, 1, 1, 0, 0, {300, 300});
        view_->GenBullet();
        auto it = view_->bullets.find(GameView::BulletKey(1, bulletId));
        return it == view_->bullets.end() ? nullptr : it->second;
    }
    engine::Spawner* spawner_ = nullptr;
    GameView* view_ = nullptr;
};

TEST_F(GameViewPoolTest, ABulletComesFromThePoolAndGoesBackWithItsNet) {
    BulletNode* first = Shoot(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "bullet_3_2(Clone)");
    EXPECT_EQ(first->transform()->parent(), view_->bulletRoot);
    EXPECT_EQ(spawner_->LentCount(), 1u);
    view_->BulletDie(1, 1);  // with its net: "net_3" is missing, "net_fury" comes from the pool
    // The bullet is already free for reuse while its net is still out, hence one object in each
    // count.
    EXPECT_EQ(spawner_->IdleCount(), 1u);
    EXPECT_EQ(spawner_->LentCount(), 1u);  // the net
    engine::Engine::Advance(2.5);          // the net goes back after its 2 s
    EXPECT_EQ(spawner_->LentCount(), 0u);

    BulletNode* second = Shoot(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first) << "the restored bullet is lent again";
    EXPECT_TRUE(second->gameObject()->activeSelf());
}

TEST_F(GameViewPoolTest, PooledFishNeedTheirTemplateAndItsFishNode) {
    engine::Debug::Capture log;
    FishWave pooled(1101, 1, 7, 100, 0, false, "t");
    EXPECT_EQ(view_->InitFishNode(pooled), nullptr);
    EXPECT_TRUE(log.Contains("Not found FishNode component : Assets/Fishes/prefabs/1101.prefab"));
    // Both counts at zero mean that the object wasn't put back as idle either, where a later spawn
    // would be given the same unusable fish.
    EXPECT_EQ(spawner_->LentCount() + spawner_->IdleCount(), 0u) << "the object without a FishNode is dropped";
    FishWave missing(1102, 2, 7, 100, 0, false, "t");
    EXPECT_EQ(view_->InitFishNode(missing), nullptr);
    EXPECT_TRUE(log.Contains("Not found fish prefab : Assets/Fishes/prefabs/1102.prefab"));
}

TEST_F(GameViewPoolTest, TheSceneEndDestroysEveryPooledObject) {
    BulletNode* b = Shoot(1);
    ASSERT_NE(b, nullptr);
    engine::Ref<engine::GameObject> bullet(b->gameObject());
    // The bullet hangs under bulletRoot, which is no child of the view's object, so destroying the
    // view wouldn't take it along; the scene's end has to clear the pool itself.
    engine::Destroy(view_->gameObject());
    engine::Engine::Tick(0.01f);
    EXPECT_FALSE(bullet);
    EXPECT_EQ(spawner_->LentCount() + spawner_->IdleCount(), 0u);
}

}  // namespace
}  // namespace fishing
