/*
 * Asks the event system which UI objects lie under a screen point and checks their names in order,
 * the front one first. A test builds canvases that carry their own raycasters, fills them with
 * full-screen images and compares what Hits returns. It then changes one setting and asks again,
 * so later expectations in a test build on the changes before them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

using namespace engine;

class RaycastOrderTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The default point of Hits, (500, 500), is the middle of this screen and so lies inside
        // every stretched image.
        Screen::SetResolution(1000, 1000);
        events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // The render mode is left at its default, which the camera test relies on for its overlay
    // canvas.
    Canvas* RootCanvas(const std::string& name, int order) {
        GameObject* go = CreateUIObject(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // A nested canvas with its own raycaster.
    Canvas* NestedCanvas(const std::string& name, Transform* parent, bool overrideSorting, int order) {
        GameObject* go = CreateUIObject(name, parent);
        go->GetComponent<RectTransform>()->Stretch();
        auto* c = go->AddComponent<Canvas>();
        c->overrideSorting = overrideSorting;
        c->sortingOrder = order;
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // A full-screen image.
    Image* Img(const std::string& name, Transform* parent) {
        GameObject* go = CreateUIObject(name, parent);
        go->GetComponent<RectTransform>()->Stretch();
        return go->AddComponent<Image>();
    }

    // The order of the result is the thing under test, so it is passed on unsorted. Names should
    // differ within a test, or a failure can't be traced to an object.
    std::vector<std::string> Hits(Vector2 at = {500, 500}) {
        std::vector<std::string> names;
        for (auto& r : events_->RaycastAt(at)) names.push_back(r.gameObject->name());
        return names;
    }

    EventSystem* events_ = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(RaycastOrderTest, HigherSortingOrderFirstThenLaterInTheHierarchy) {
    Canvas* low = RootCanvas("low", 0);
    Canvas* high = RootCanvas("high", 10);
    Img("low.a", low->transform());
    Img("low.b", low->transform());
    Img("high.a", high->transform());
    // Order 10 beats 0, so high.a leads. Within one canvas the later sibling is drawn on top, so
    // low.b comes before low.a.
    EXPECT_EQ(Hits(), (Names{"high.a", "low.b", "low.a"}));
    high->sortingOrder = -1;
    // The new order, -1 against 0, counts at once; no layout call is needed in between.
    EXPECT_EQ(Hits(), (Names{"low.b", "low.a", "high.a"}));
}

TEST_F(RaycastOrderTest, NestedCanvasesSortByOverrideOrElseWithTheirParent) {
    Canvas* root = RootCanvas("root", 0);
    Canvas* nested = NestedCanvas("nested", root->transform(), true, 5);
    Img("inNested", nested->transform());
    Img("laterSibling", root->transform());
    // The nested canvas wins with 5 against 0, although laterSibling comes after it in the
    // hierarchy.
    EXPECT_EQ(Hits(), (Names{"inNested", "laterSibling"}));
    // Without its own sorting the nested canvas draws with the root: hierarchy order decides.
    nested->overrideSorting = false;
    EXPECT_EQ(Hits(), (Names{"laterSibling", "inNested"}));
    // An override below the parent's order goes behind.
    nested->overrideSorting = true;
    nested->sortingOrder = -5;
    EXPECT_EQ(Hits(), (Names{"laterSibling", "inNested"}));
}

TEST_F(RaycastOrderTest, GroupsInactiveObjectsAndNonTargetsDoNotCatchHits) {
    Canvas* root = RootCanvas("root", 0);
    Image* a = Img("a", root->transform());
    Image* b = Img("b", root->transform());
    GameObject* groupObj = CreateUIObject("group", root->transform());
    groupObj->GetComponent<RectTransform>()->Stretch();
    Img("inGroup", groupObj->transform());
    auto* group = groupObj->AddComponent<CanvasGroup>();
    // A new group with its default settings changes nothing.
    EXPECT_EQ(Hits(), (Names{"inGroup", "b", "a"}));

    group->blocksRaycasts = false;
    EXPECT_EQ(Hits(), (Names{"b", "a"}));
    // A child group that ignores its parents decides for itself.
    GameObject* inner = CreateUIObject("inner", groupObj->transform());
    inner->GetComponent<RectTransform>()->Stretch();
    inner->AddComponent<Image>();
    // This cuts inner off from the group above, which blocks no rays at this point: inner is hit
    // while inGroup stays out.
    inner->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(Hits(), (Names{"inner", "b", "a"}));
    group->set_enabled(false);  // a disabled group allows everything
    // Both are hit again, inner first because it is the later sibling.
    EXPECT_EQ(Hits(), (Names{"inner", "inGroup", "b", "a"}));

    // Three separate ways to drop out: an inactive object takes its whole subtree with it, inner
    // included, a graphic can decline to be a target, and a disabled graphic is passed over.
    groupObj->SetActive(false);
    b->raycastTarget = false;
    a->set_enabled(false);
    EXPECT_EQ(Hits(), Names{});
    b->raycastTarget = true;
    // Just b returns, as the group is still inactive and a still disabled.
    EXPECT_EQ(Hits(), Names{"b"});
    // Outside every rect nothing is hit.
    EXPECT_EQ(Hits({1500, 500}), Names{});
}

TEST_F(RaycastOrderTest, CamerasAndOverlays) {
    // The depth sets the order in which cameras draw; everything else is the same for both, so
    // depth alone separates them.
    auto makeCamera = [](const char* name, float depth) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->depth = depth;
        return cam;
    };
    Camera* back = makeCamera("UICamera1", 1);
    Camera* front = makeCamera("UICamera2", 2);
    // The canvas orders, 100 and 0, run against the camera depths, 1 and 2. If canvas order were
    // compared first, on1 would lead.
    Canvas* c1 = RootCanvas("UICanvas1", 100);
    c1->renderMode = RenderMode::ScreenSpaceCamera;
    c1->set_worldCamera(back);
    Canvas* c2 = RootCanvas("UICanvas2", 0);
    c2->renderMode = RenderMode::ScreenSpaceCamera;
    c2->set_worldCamera(front);
    Img("on1", c1->transform());
    Img("on2", c2->transform());
    // The camera drawn later is in front, whatever the canvases' orders.
    EXPECT_EQ(Hits(), (Names{"on2", "on1"}));
    // The lowest order of the three canvases, yet it must come first: overlays lie in front of
    // whatever cameras draw.
    Canvas* overlay = RootCanvas("overlay", -100);
    Img("onOverlay", overlay->transform());
    EXPECT_EQ(Hits(), (Names{"onOverlay", "on2", "on1"}));
    // A camera that does not see the canvas's layer does not hit it.
    front->cullingMask = 0;
    // A mask of 0 lets the front camera see no layer, so on2 drops out while on1 is still hit
    // through the other camera.
    EXPECT_EQ(Hits(), (Names{"onOverlay", "on1"}));
}

}  // namespace
