/*
 * Tests pooled spawning of prefabs: a spawner lends an object through a handle, and the handle
 * either restores it to the idle pool or discards it. The tests follow the lent and idle counts,
 * and use weak references to see when an object is really gone. They also check that handles stay
 * harmless once their loan, their object or their whole spawner has ended.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/instances/GameObjectPoolManager.h"
#include "platform/instances/SpawnHandle.h"
#include "platform/instances/Spawner.h"
#include "platform/tests/PackageFixture.h"

namespace {

using namespace engine;

constexpr const char* kPanel = "Assets/A/Panel.prefab";

class SpawnerTest : public engine::testing::PackageTest {
protected:
    // The order matters: the package needs its manifest before it can download, and SpawnSync
    // needs the content in place since it cannot wait for it. A failed download ends SetUp with a
    // fatal failure, and the test body is then skipped.
    void SetUp() override {
        PackageTest::SetUp();
        auto* p = HostPackage();
        UpdateManifest(p);
        ASSERT_TRUE(DownloadAll(p));
        GameObjectPoolManager::Initialize();
        spawner_ = GameObjectPoolManager::CreateSpawner(kName);
        parent_ = GameObject::Create("fishRoot")->transform();
    }
    Spawner* spawner_ = nullptr;
    Transform* parent_ = nullptr;
};

TEST_F(SpawnerTest, ARestoredObjectIsLentAgainAndADiscardedOneIsGone) {
    auto first = spawner_->SpawnSync(kPanel, parent_);
    ASSERT_TRUE(first && first->GameObj());
    // Kept as a plain pointer because the handle gives null once the loan has ended.
    GameObject* go = first->GameObj();
    EXPECT_EQ(go->transform()->parent(), parent_);
    first->Restore();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(first->GameObj(), nullptr);
    EXPECT_EQ(spawner_->IdleCount(), 1u);

    auto second = spawner_->SpawnSync(kPanel, parent_);
    // The same object comes back, switched on again, instead of a new copy.
    EXPECT_EQ(second->GameObj(), go);
    EXPECT_TRUE(go->activeSelf());
    first->Restore();  // an ended loan ends nothing else
    EXPECT_TRUE(second->IsValid());

    // The reference turns false when the object is destroyed. The tick gives the destruction a
    // frame to complete.
    Ref<GameObject> watched(go);
    second->Discard();
    Engine::Tick(0.01f);
    EXPECT_FALSE(watched);
    EXPECT_EQ(spawner_->LentCount() + spawner_->IdleCount(), 0u);
}

TEST_F(SpawnerTest, InvalidLocationsAndMissingPackagesSpawnNothing) {
    EXPECT_FALSE(spawner_->IsValidLocation("Assets/A/Missing.prefab"));
    EXPECT_EQ(spawner_->SpawnSync("Assets/A/Missing.prefab", parent_), nullptr);
    EXPECT_EQ(spawner_->SpawnSync("Assets/A/data.json", parent_), nullptr);  // no template
    // A spawner can be created for an unknown package; only the spawning fails, with null.
    auto* other = GameObjectPoolManager::CreateSpawner("NoSuchPackage");
    EXPECT_EQ(other->SpawnSync(kPanel, parent_), nullptr);
}

TEST_F(SpawnerTest, DestroyAllTakesLentAndIdleObjectsAndOldHandlesDoNothing) {
    auto lent = spawner_->SpawnSync(kPanel, parent_);
    auto idle = spawner_->SpawnSync(kPanel, parent_);
    // Taken before Restore, since afterwards the idle handle no longer gives its object.
    Ref<GameObject> a(lent->GameObj()), b(idle->GameObj());
    idle->Restore();
    spawner_->DestroyAll();
    Engine::Tick(0.01f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(lent->IsValid());
    // The loan was ended by DestroyAll, so this must not put a destroyed object into the pool.
    lent->Restore();
    EXPECT_EQ(spawner_->IdleCount(), 0u);
    // DestroyAll empties the spawner but leaves it usable.
    auto again = spawner_->SpawnSync(kPanel, parent_);
    EXPECT_TRUE(again && again->GameObj());
}

// A lent object that its scene destroyed: giving it back keeps nothing, the next spawn is new.
TEST_F(SpawnerTest, AnObjectDestroyedWhileLent) {
    auto h = spawner_->SpawnSync(kPanel, parent_);
    DestroyImmediate(h->GameObj());
    EXPECT_FALSE(h->IsValid());
    h->Restore();
    EXPECT_EQ(spawner_->IdleCount(), 0u);
    // The loan still has to be closed, or the count would keep an object that no longer exists.
    EXPECT_EQ(spawner_->LentCount(), 0u);
    auto next = spawner_->SpawnSync(kPanel, parent_);
    EXPECT_TRUE(next && next->GameObj());
}

TEST_F(SpawnerTest, ManyLoansAtOnce) {
    std::vector<std::shared_ptr<SpawnHandle>> handles;
    for (int i = 0; i < 2000; ++i) handles.push_back(spawner_->SpawnSync(kPanel, parent_));
    for (auto& h : handles) h->Restore();
    EXPECT_EQ(spawner_->IdleCount(), 2000u);
    for (auto& h : handles) h = spawner_->SpawnSync(kPanel, parent_);
    // Zero idle objects means that the second round took all 2000 from the pool and built none.
    EXPECT_EQ(spawner_->IdleCount(), 0u);
    EXPECT_EQ(spawner_->LentCount(), 2000u);
}

TEST_F(SpawnerTest, TheManagerHoldsOneSpawnerPerPackage) {
    // Asking again for the same package returns the existing spawner, so its pool is not split.
    EXPECT_EQ(GameObjectPoolManager::CreateSpawner(kName), spawner_);
    EXPECT_EQ(GameObjectPoolManager::GetSpawner(kName), spawner_);
    auto h = spawner_->SpawnSync(kPanel, parent_);
    Ref<GameObject> go(h->GameObj());
    GameObjectPoolManager::Destroy();
    Engine::Tick(0.01f);
    EXPECT_FALSE(go);
    EXPECT_EQ(GameObjectPoolManager::GetSpawner(kName), nullptr);
    // Handles can outlive the manager, so a late Restore has to notice that and do nothing.
    h->Restore();  // the spawner is gone
    EXPECT_THROW(GameObjectPoolManager::CreateSpawner(kName), std::logic_error);
}

}  // namespace
