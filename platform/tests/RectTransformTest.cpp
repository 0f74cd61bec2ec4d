/*
 * Checks how anchors, pivot, size and offsets place a UI rectangle inside its parent, and how its
 * corners map to screen pixels and back. The first fixture works in a 400 x 300 parent centred on
 * the origin, so expected numbers can be worked out by hand; the second puts a target on a canvas
 * and converts it with no camera, an orthographic one and a perspective one. The same rule runs
 * through all of it: the size is the span of the anchors times the parent's size, plus sizeDelta.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

using namespace engine;

::testing::AssertionResult Near2(Vector2 got, Vector2 want, float eps = 1e-3f) {
    // Success needs every comparison to hold, and a comparison with NaN is false, so a NaN
    // coordinate counts as a failure.
    if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y << ")";
}

::testing::AssertionResult NearRect(const Rect& got, const Rect& want, float eps = 1e-3f) {
    if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps && std::fabs(got.width - want.width) <= eps &&
        std::fabs(got.height - want.height) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
                                         << "), want (" << want.x << ", " << want.y << ", " << want.width << ", "
                                         << want.height << ")";
}

// Drops z, as the corner checks are about the plane of the canvas.
Vector2 XY(const Vector3& v) { return {v.x, v.y}; }

class RectTransformTest : public engine::testing::EngineTest {
protected:
    // A 400 x 300 parent centred on the origin.
    RectTransform* Parent() {
        // With no parent above it, sizeDelta is the whole size, so this rectangle runs from (-200,
        // -150) to (200, 150).
        auto* p = CreateUIObject("parent")->GetComponent<RectTransform>();
        p->set_sizeDelta({400, 300});
        return p;
    }
};

TEST_F(RectTransformTest, AnchorsPivotsAndSizesGiveRectAndWorldCorners) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchored, size;
        // Measured from the child's own pivot, while the two corners below are world positions.
        // For the band with its pivot at the top, the width is 1 x 400 + 0 and the height 0 x 300
        // + 20. Its rect starts at y -20 because the pivot is the upper edge; in the world that
        // edge is at 30 and the lower one at 10.
        Rect rect;
        Vector2 lowerLeft, upperRight;
    } cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {-50, -25}, {50, 25}},
        {"stretched with a margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {-190, -140, 380, 280}, {-190, -140}, {190, 140}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {0, 0, 50, 60}, {-190, -130}, {-140, -70}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {-40, -40, 40, 40}, {155, 105}, {195, 145}},
        {"horizontal band, pivot at the top", {0, .5f}, {1, .5f}, {.5f, 1}, {0, 30}, {0, 20}, {-200, -20, 400, 20}, {-200, 10}, {200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a parent of its own, since the end of the loop body scales and moves it.
        RectTransform* parent = Parent();
        auto* rt = CreateUIObject("child", parent)->GetComponent<RectTransform>();
        rt->set_anchorMin(c.anchorMin);
        rt->set_anchorMax(c.anchorMax);
        rt->set_pivot(c.pivot);
        rt->set_sizeDelta(c.size);
        rt->set_anchoredPosition(c.anchored);
        EXPECT_TRUE(NearRect(rt->rect(), c.rect));
        EXPECT_TRUE(Near2(rt->anchoredPosition(), c.anchored));
        // The corners run clockwise from the lower left: lower left, upper left, upper right,
        // lower right.
        auto corners = rt->GetWorldCorners();
        EXPECT_TRUE(Near2(XY(corners[0]), c.lowerLeft));
        EXPECT_TRUE(Near2(XY(corners[1]), {c.lowerLeft.x, c.upperRight.y}));
        EXPECT_TRUE(Near2(XY(corners[2]), c.upperRight));
        EXPECT_TRUE(Near2(XY(corners[3]), {c.upperRight.x, c.lowerLeft.y}));
        // A parent scaled by 2 and moved doubles and moves the corners.
        parent->set_localScale({2, 2, 1});
        parent->set_localPosition({100, 0, 0});
        // Read again because the first result holds the places from before the parent was changed.
        corners = rt->GetWorldCorners();
        // For the centred case the left edge goes from -50 to 100 + 2 x -50 = 0, and the lower
        // edge from -25 to -50.
        EXPECT_TRUE(Near2(XY(corners[0]), {100 + 2 * c.lowerLeft.x, 2 * c.lowerLeft.y}));
        EXPECT_TRUE(Near2(XY(corners[2]), {100 + 2 * c.upperRight.x, 2 * c.upperRight.y}));
        DestroyImmediate(parent->gameObject());
    }
}

TEST_F(RectTransformTest, OffsetsMoveTheCornersFromTheirAnchors) {
    RectTransform* parent = Parent();
    auto* rt = CreateUIObject("child", parent)->GetComponent<RectTransform>();
    rt->Stretch();
    EXPECT_TRUE(NearRect(rt->rect(), {-200, -150, 400, 300}));
    // offsetMin counts from the lower-left anchor and offsetMax from the upper-right one. The
    // corners become (-200 + 10, -150 + 20) = (-190, -130) and (200 - 30, 150 - 40) = (170, 110),
    // which leaves a size of 360 x 240.
    rt->set_offsetMin({10, 20});
    rt->set_offsetMax({-30, -40});
    EXPECT_TRUE(Near2(rt->offsetMin(), {10, 20}));
    EXPECT_TRUE(Near2(rt->offsetMax(), {-30, -40}));
    EXPECT_TRUE(Near2(rt->rect().size(), {360, 240}));
    auto corners = rt->GetWorldCorners();
    EXPECT_TRUE(Near2(XY(corners[0]), {-190, -130}));
    EXPECT_TRUE(Near2(XY(corners[2]), {170, 110}));
    // The anchors still span the parent's 400 units, so a width of 100 has to come from a negative
    // size delta, not from moving the anchors.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt->rect().width, 100);
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchorsWhenTheParentRectChanges) {
    RectTransform* parent = Parent();
    auto* corner = CreateUIObject("corner", parent)->GetComponent<RectTransform>();
    corner->set_anchorMin({0, 0});
    corner->set_anchorMax({0, 0});
    corner->set_pivot({0, 0});
    corner->set_sizeDelta({50, 50});
    corner->set_anchoredPosition({10, 20});
    auto* stretched = CreateUIObject("stretched", parent)->GetComponent<RectTransform>();
    stretched->Stretch();
    // A grandchild pinned to the upper-right corner of the stretched child, to show that a change
    // of the outer rectangle travels down two levels.
    auto* inner = CreateUIObject("inner", stretched)->GetComponent<RectTransform>();
    inner->set_anchorMin({1, 1});
    inner->set_anchorMax({1, 1});
    inner->set_anchoredPosition({-5, -5});

    // The parent's corners move out to 400 and 300 from the centre. The pinned child goes to (-400
    // + 10, -300 + 20) = (-390, -280) and the grandchild to (400 - 5, 300 - 5) = (395, 295),
    // without any layout call in between.
    parent->set_sizeDelta({800, 600});
    EXPECT_TRUE(Near2(corner->anchoredPosition(), {10, 20}));
    EXPECT_TRUE(Near2(XY(corner->GetWorldCorners()[0]), {-390, -280}));
    EXPECT_TRUE(Near2(stretched->rect().size(), {800, 600}));
    EXPECT_TRUE(Near2(inner->anchoredPosition(), {-5, -5}));
    EXPECT_TRUE(Near2(XY(inner->position()), {395, 295}));

    // A new parent of another size: the stretched child covers it, its children follow.
    auto* other = CreateUIObject("other")->GetComponent<RectTransform>();
    other->set_sizeDelta({100, 100});
    // With false the world place is given up and the anchored values are kept. The stretched child
    // shrinks to 100 x 100, and inner lands at 50 - 5 = 45 on both axes.
    stretched->SetParent(other, false);
    EXPECT_TRUE(Near2(stretched->rect().size(), {100, 100}));
    EXPECT_TRUE(Near2(XY(inner->position()), {45, 45}));
}

TEST_F(RectTransformTest, ARectTransformReplacesTheTransformAndKeepsPlaceAndChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("node", parent->transform());
    GameObject* child = GameObject::Create("child", go->transform());
    go->transform()->set_localPosition({1, 2, 3});
    go->transform()->set_localScale({2, 2, 2});
    // A Ref notices that its object is gone, which a plain pointer would not. Adding a
    // RectTransform replaces the transform, so code must fetch transform() again afterwards.
    Ref<Transform> old(go->transform());

    auto* rt = go->AddComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_FALSE(old);
    EXPECT_EQ(go->transform(), rt);
    // The lookup by the base type must find the new transform, and no leftover of the old one.
    EXPECT_EQ(go->GetComponent<Transform>(), rt);
    EXPECT_EQ(rt->parent(), parent->transform());
    EXPECT_EQ(child->transform()->parent(), rt);
    ASSERT_EQ(rt->childCount(), 1u);
    EXPECT_EQ(rt->GetChild(0), child->transform());
    // The replacement also has to be entered in the parent's child list, or the parent would still
    // point to the destroyed transform.
    EXPECT_EQ(parent->transform()->GetChild(0), rt);
    EXPECT_EQ(rt->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(rt->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(go->AddComponent<RectTransform>(), rt);  // once is enough

    // A UI component brings its RectTransform.
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Image>();
    // transform() returns the base type, so the cast reveals whether the image caused the
    // exchange.
    EXPECT_NE(dynamic_cast<RectTransform*>(plain->transform()), nullptr);
}

class ScreenConversionTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1920, 1080);
    }
    // A 200 x 100 target at (30, -40) on a root canvas.
    RectTransform* Target(Canvas* canvas) {
        // The anchors stay at their default in the middle, so the anchored position counts from
        // the centre of the canvas.
        auto* rt = CreateUIObject("target", canvas->transform())->GetComponent<RectTransform>();
        rt->set_sizeDelta({200, 100});
        rt->set_anchoredPosition({30, -40});
        return rt;
    }
};

TEST_F(ScreenConversionTest, CornersToScreenAndBackWithAndWithoutACamera) {
    struct Case {
        const char* name;
        bool camera;
        bool orthographic;
    } cases[] = {{"overlay", false, false}, {"orthographic camera", true, true}, {"perspective camera", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = nullptr;
        if (c.camera) {
            GameObject* camObj = GameObject::Create("UICamera1");
            // The camera stands away from the origin on all axes. The expected pixels are the same
            // in the three cases, so a canvas that did not follow its camera would fail here.
            camObj->transform()->set_position({5, 7, -10});
            cam = camObj->AddComponent<Camera>();
            cam->orthographic = c.orthographic;
            cam->orthographicSize = 5.4f;
        }
        GameObject* canvasObj = CreateUIObject("UICanvas1");
        auto* canvas = canvasObj->AddComponent<Canvas>();
        canvas->renderMode = c.camera ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay;
        canvas->set_worldCamera(cam);
        // Comes after the mode and the camera are set, since the canvas is placed according to
        // both.
        canvas->UpdateLayout();
        EXPECT_TRUE(Near2(canvas->rectTransform()->rect().size(), {1920, 1080}));
        RectTransform* target = Target(canvas);

        auto corners = target->GetWorldCorners();
        // The screen centre is (960, 540), so the target's centre is (990, 500). Half its size,
        // 100 and 50, to either side gives x from 890 to 1090 and y from 450 to 550.
        const Vector2 want[4] = {{890, 450}, {890, 550}, {1090, 550}, {1090, 450}};
        for (int i = 0; i < 4; ++i) {
            const Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, corners[i]);
            EXPECT_TRUE(Near2(screen, want[i], 0.05f)) << "corner " << i;
            Vector2 local;
            // The way back gives a point relative to the centre of the canvas: pixel (890, 450)
            // becomes (-70, -90). The check stops the test on failure because local has no meaning
            // unless the call succeeds.
            ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas->rectTransform(), screen, cam, &local));
            EXPECT_TRUE(Near2(local, {want[i].x - 960, want[i].y - 540}, 0.05f)) << "corner " << i;
        }
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(target, {1000, 500}, cam));
        // Ten pixels to the right of the target's edge at 1090.
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(target, {1100, 500}, cam));
        DestroyImmediate(canvasObj);
        if (cam) DestroyImmediate(cam->gameObject());
    }
}

TEST_F(ScreenConversionTest, CanvasFollowsTheScreenAndItsScaleFactor) {
    auto* canvas = CreateUIObject("canvas")->AddComponent<Canvas>();
    RectTransform* target = Target(canvas);
    canvas->set_scaleFactor(2);
    Screen::SetResolution(1000, 800);
    Canvas::ForceUpdateCanvases();
    // The canvas is measured in its own units: 1000 / 2 by 800 / 2.
    EXPECT_TRUE(Near2(canvas->rectTransform()->rect().size(), {500, 400}));
    // (30, -40) canvas units from the centre are (60, -80) pixels.
    const Vector3 centre = target->TransformPoint({0, 0, 0});
    // From the screen centre (500, 400) that is (500 + 60, 400 - 80). The camera is null because
    // this canvas has none.
    EXPECT_TRUE(Near2(RectTransformUtility::WorldToScreenPoint(nullptr, centre), {560, 320}));
    // A screen of size 0 lays the canvas out at size 0 without dividing by zero.
    Screen::SetResolution(0, 0);
    Canvas::ForceUpdateCanvases();
    // A division of 0 by 0 would show up here, because Near2 fails on NaN.
    EXPECT_TRUE(Near2(canvas->rectTransform()->rect().size(), {0, 0}));
}

}  // namespace
