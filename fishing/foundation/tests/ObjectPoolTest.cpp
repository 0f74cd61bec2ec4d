/*
 * Checks the pool that hands out prefab instances: GetPrefab takes the oldest object queued under
 * a key or loads a new one, and RecyclePrefab deactivates an object and queues it. The pool is
 * shared and outlives a test, so TearDown clears it before the asset fixture is taken down.
 */
#include "fishing/foundation/assets/ObjectPool.h"

#include <gtest/gtest.h>

#include "fishing/foundation/tests/AssetFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Transform.h"

namespace fishing {
namespace {

struct Marker : engine::MonoBehaviour {
    ENGINE_COMPONENT(Marker, "Marker")
};

class FishObjectPoolTest : public testing::AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        InitWithManifest("fish_1101\tAssets/Fishes/prefabs/1101.prefab\n");
        // The bundle name "ui_base" with the asset "coin" resolves to this path, so the template
        // must be registered under it for Get to succeed.
        AddTemplate("Assets/GameRes/UIPanel/Prefab/base/coin");
        a_ = engine::GameObject::Create("a")->transform();
        b_ = engine::GameObject::Create("b")->transform();
    }
    void TearDown() override {
        ObjectPool::Clear();
        AssetFixture::TearDown();
    }
    engine::GameObject* Get(engine::Transform* parent) {
        return ObjectPool::GetInstance().GetPrefab("coin", "ui_base", "coin", parent);
    }
    engine::Transform *a_ = nullptr, *b_ = nullptr;
};

TEST_F(FishObjectPoolTest, ARecycledObjectComesBackActiveUnderTheNewParentOldestFirst) {
    engine::GameObject* first = Get(a_);
    engine::GameObject* second = Get(a_);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The order of these two calls decides the order of reuse: first is queued ahead of second and
    // is handed out first.
    ObjectPool::GetInstance().RecyclePrefab("coin", first);
    ObjectPool::GetInstance().RecyclePrefab("coin", second);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(Get(b_), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform()->parent(), b_);
    EXPECT_EQ(Get(b_), second);
    EXPECT_NE(Get(b_), nullptr);  // the queue is empty again: a new load
}

TEST_F(FishObjectPoolTest, AQueuedObjectDestroyedMeanwhileIsReplacedByANewLoad) {
    engine::GameObject* first = Get(a_);
    ObjectPool::GetInstance().RecyclePrefab("coin", first);
    // The queue still holds an entry for the dead object. GetPrefab must discard it and load
    // afresh, and the count of 0 afterwards shows that the entry did not stay behind.
    engine::DestroyImmediate(first);
    engine::GameObject* next = Get(a_);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(ObjectPool::GetInstance().QueuedCount("coin"), 0u);
}

TEST_F(FishObjectPoolTest, TheTypedFormAddsTheComponentAndMissingTemplatesGiveNothing) {
    Marker* m = ObjectPool::GetInstance().GetPrefab<Marker>("coin", "ui_base", "coin", a_);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->GetComponent<Marker>(), m);
    EXPECT_EQ(ObjectPool::GetInstance().GetPrefab("gone", "ui_base", "gone", a_), nullptr);
    // The typed form has to pass the failed load on as null before it tries to add a component.
    EXPECT_EQ(ObjectPool::GetInstance().GetPrefab<Marker>("gone", "ui_base", "gone", a_), nullptr);
}

TEST_F(FishObjectPoolTest, ClearForgetsTheQueuesButLeavesTheObjects) {
    engine::GameObject* first = Get(a_);
    ObjectPool::GetInstance().RecyclePrefab("coin", first);
    // The Ref would turn false if Clear destroyed the object. Because the object stays alive,
    // getting a different pointer below proves a new load and not a reuse.
    engine::Ref<engine::GameObject> kept(first);
    ObjectPool::Clear();
    EXPECT_EQ(ObjectPool::GetInstance().QueuedCount("coin"), 0u);
    EXPECT_TRUE(kept);
    EXPECT_NE(Get(a_), first);
}

}  // namespace
}  // namespace fishing
