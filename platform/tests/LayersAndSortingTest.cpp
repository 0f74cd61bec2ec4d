/*
 * Covers named layers and their masks, layer changes and component searches across a hierarchy,
 * and the sorting layers that canvases refer to by name. Layer names are engine-wide state that a
 * reset returns to the built-in set.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayerMask.h"
#include "platform/ui/SortingGroup.h"
#include "platform/ui/SpriteMask.h"
#include "platform/ui/SpriteRenderer.h"

namespace {

using namespace engine;
using LayersAndSortingTest = engine::testing::EngineTest;

TEST_F(LayersAndSortingTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("OutUI"), -1);
    const int out = LayerMask::AddLayer("OutUI");
    EXPECT_EQ(out, 8);
    // Adding a known name returns its existing index instead of using up another.
    EXPECT_EQ(LayerMask::AddLayer("OutUI"), 8);
    EXPECT_TRUE(LayerMask::SetLayerName(9, "UI2"));
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Mine"));   // built in
    EXPECT_FALSE(LayerMask::SetLayerName(10, "UI2"));   // taken
    EXPECT_EQ(LayerMask::LayerToName(9), "UI2");
    // The unknown name contributes no bit, leaving 32 + 512 = 544.
    EXPECT_EQ(LayerMask::GetMask({"UI", "UI2", "nope"}), (1 << 5) | (1 << 9));
    Engine::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("OutUI"), -1);
}

TEST_F(LayersAndSortingTest, LayersSetRecursivelyAndRenderersFoundInactive) {
    GameObject* root = GameObject::Create("window");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    b->SetActive(false);
    a->AddComponent<SpriteRenderer>()->sortingOrder = 105;
    b->AddComponent<SpriteMask>()->frontSortingOrder = 3;
    b->AddComponent<SortingGroup>();
    SetLayerRecursively(root, 5);
    EXPECT_EQ(b->layer, 5);
    EXPECT_EQ(root->GetComponentsInChildren<Renderer>(true).size(), 2u);  // a mask is a renderer
    // b is inactive, so its mask drops out and only a's sprite renderer remains.
    EXPECT_EQ(root->GetComponentsInChildren<Renderer>(false).size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<SortingGroup>(true).size(), 1u);
    // The search starts at b, whose mask is not a SpriteRenderer, and goes on up to a.
    EXPECT_EQ(b->GetComponentInParent<SpriteRenderer>(true), a->GetComponent<SpriteRenderer>());
}

TEST_F(LayersAndSortingTest, SortingLayersOrderCanvases) {
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    const int top = SortingLayer::Add("Top");
    // The value is the layer's place in the order, here directly after Default, and is looked up
    // from the ID.
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(top), 1);
    GameObject* go = CreateUIObject("c");
    auto* canvas = go->AddComponent<Canvas>();
    canvas->set_sortingLayerName("Top");
    EXPECT_EQ(canvas->sortingLayerID, top);
    EXPECT_EQ(canvas->sortingLayerName(), "Top");
    canvas->set_sortingLayerName("Unknown");
    // An unknown name falls back to ID 0, which is Default, instead of keeping "Top".
    EXPECT_EQ(canvas->sortingLayerID, 0);
}

}  // namespace
