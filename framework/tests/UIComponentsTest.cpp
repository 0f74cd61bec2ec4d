/*
 * Puts the custom UI components on a 400 by 400 screen and checks what they give back: mesh
 * vertices, rewritten text, hit results and page positions. The base fixture builds one canvas,
 * and its template helper hangs a sized object with a single component under it. A second fixture
 * adds a scroll view with five pages and notes the page changes it is told of. Each SetUp runs its
 * base first, because it needs what that one made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/logging/MJDebug.h"
#include "framework/ui/CustomImage.h"
#include "framework/ui/CustomText.h"
#include "framework/ui/PageView.h"
#include "framework/ui/PolygonImage.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Screen.h"

namespace {

using namespace framework;
using engine::Vector2;

class UIComponentsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(400, 400);
        canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        MJDebug::IsOutputConsole = true;
    }
    void TearDown() override {
        // Both switches are static and so outlive the fixture; left on, they would carry over into
        // later tests of the same process.
        MJDebug::IsOutputConsole = false;
        engine::Text::SetFixedMetrics(false);
        EngineTest::TearDown();
    }
    template <class T>
    T* Make(const char* name, Vector2 size, engine::Transform* parent = nullptr) {
        auto* go = engine::CreateUIObject(name, parent ? parent : canvas->transform());
        go->GetComponent<engine::RectTransform>()->set_sizeDelta(size);
        return go->AddComponent<T>();
    }
    engine::GameObject* canvas = nullptr;
};

TEST_F(UIComponentsTest, PolygonImageFansOutFromItsPivotFirstCornerUp) {
    auto* img = Make<PolygonImage>("Radar", {200, 100});
    engine::VertexHelper vh;
    // Four weights give four triangles that share no vertices, so 4 * 3 = 12 vertices and as many
    // indices. The radius of 50 is half the height of the 200 by 100 rect, not half its width.
    img->SetPolygonList({1, 1, 1, 1});
    img->PopulateMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 12);
    ASSERT_EQ(vh.currentIndexCount(), 12);
    // Triangle i: the centre, corner i + 1, corner i; corners 50 from the centre.
    const std::vector<Vector2> corners{{0, 50}, {-50, 0}, {0, -50}, {50, 0}};
    for (int i = 0; i < 4; ++i) {
        const auto& v = vh.vertices();
        EXPECT_EQ(v[size_t(3 * i)].position.x, 0);
        EXPECT_NEAR(v[size_t(3 * i + 2)].position.x, corners[size_t(i)].x, 1e-4) << i;
        EXPECT_NEAR(v[size_t(3 * i + 2)].position.y, corners[size_t(i)].y, 1e-4) << i;
        EXPECT_NEAR(v[size_t(3 * i + 1)].position.x, corners[size_t((i + 1) % 4)].x, 1e-4) << i;
    }
    img->SetPolygonList({0.5f, 1});  // two weights: the plain rect
    // The helper still holds the 12 vertices from before; a count of 4 shows that PopulateMesh
    // starts from an empty mesh.
    img->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 4);
    img->SetPolygonList({1, 1, 1});
    img->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 9);
}

TEST_F(UIComponentsTest, CustomTextMovesABreakSoNoLineStartsWithAMark) {
    engine::Text::SetFixedMetrics(true);  // wide characters advance the font size
    auto* t = Make<CustomText>("Text", {40, 100});
    t->fontSize = 10;
    struct Case {
        std::string in, out;
        engine::TextAnchor alignment;
    };
    // At 10 per character a line of 40 holds four. In the second case the comma would open line
    // two, so the break goes in one character earlier and 四 moves down with it. A text that fits
    // on one line is centred, a longer one is left aligned.
    const std::vector<Case> cases{
        {"一二", "一二", engine::TextAnchor::MiddleCenter},
        {"一二三四，五", "一二三\n四，五", engine::TextAnchor::MiddleLeft},
        // After an explicit break no break helps: the text stays as it is.
        {"一\n，二", "一\n，二", engine::TextAnchor::MiddleLeft},
        // The character that would move down is a mark itself: left as it is, and it ends.
        {"一二三，，五", "一二三，，五", engine::TextAnchor::MiddleLeft},
    };
    for (const auto& c : cases) {
        t->set_text(c.in);
        EXPECT_EQ(t->text(), c.out) << c.in;
        EXPECT_EQ(t->alignment, c.alignment) << c.in;
    }
}

TEST_F(UIComponentsTest, CustomImageTakesHitsInsideItsPolygonOnly) {
    auto* img = Make<CustomImage>("Shape", {100, 100});
    img->GetComponent<engine::RectTransform>()->set_anchoredPosition({0, 0});  // centred at (200, 200)
    EXPECT_FALSE(img->Raycast({200, 200}, nullptr));  // no collider: no hits
    auto* poly = img->gameObject()->AddComponent<engine::PolygonCollider2D>();
    poly->points = {{-50, -50}, {50, -50}, {-50, 50}};  // the lower-left half
    // Relative to the centre this is (-30, -30). The slanted edge runs along x + y = 0, so the sum
    // -60 lies inside, while (240, 240) becomes (40, 40) with the sum 80 and lies outside.
    EXPECT_TRUE(img->Raycast({170, 170}, nullptr));
    EXPECT_FALSE(img->Raycast({240, 240}, nullptr));  // in the rect, outside the polygon
    EXPECT_FALSE(img->Raycast({100, 100}, nullptr));  // outside the rect
}

class PageViewTest : public UIComponentsTest {
protected:
    void SetUp() override {
        UIComponentsTest::SetUp();
        scroll = Make<engine::ScrollRect>("Pages", {100, 100});
        auto* content = engine::CreateUIObject("Content", scroll->transform());
        auto* crt = content->GetComponent<engine::RectTransform>();
        crt->set_sizeDelta({500, 100});
        crt->set_pivot({0, 0.5f});
        crt->set_anchoredPosition({-50, 0});
        for (int i = 0; i < 5; ++i) engine::CreateUIObject("Page" + std::to_string(i), content->transform());
        scroll->set_content(crt);
        pager = scroll->gameObject()->AddComponent<PageView>();
        pager->setPageChanged([this](int p) { changes.push_back(p); });
        pager->UpdatePage();
    }
    // The start position must be in place before OnBeginDrag and the end position before
    // OnEndDrag, since the pager works with the distance between the two.
    void Drag(float from, float to) {
        engine::PointerEventData e;
        scroll->set_horizontalNormalizedPosition(from);
        pager->OnBeginDrag(e);
        scroll->set_horizontalNormalizedPosition(to);
        pager->OnEndDrag(e);
    }
    engine::ScrollRect* scroll = nullptr;
    PageView* pager = nullptr;
    std::vector<int> changes;
};

TEST_F(PageViewTest, PagesSnapByNearestPositionAndSensitivity) {
    EXPECT_EQ(pager->posList, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    pager->UpdatePage();  // again: the same pages, not twice as many
    EXPECT_EQ(pager->posList.size(), 5u);
    struct Case {
        float from, to, sensitivity;
        int page;
    };
    // The expected pages follow from the end position plus the drag distance times the
    // sensitivity. 0.6 is nearer to 0.5 than to 0.75: page 2. 0.6 + 0.1 * 1 = 0.7 is nearest to
    // 0.75: page 3. 0.99 + 0.09 * 5 = 1.44 lies past the end: the last page. 0.125 is exactly
    // halfway between 0 and 0.25, and the tie goes to the lower page.
    for (const Case& c : {Case{0, 0.6f, 0, 2}, Case{0.5f, 0.6f, 1, 3}, Case{0.9f, 0.99f, 5, 4}, Case{0.2f, 0.125f, 0, 0}}) {
        pager->sensitivity = c.sensitivity;
        Drag(c.from, c.to);
        EXPECT_EQ(pager->currentPageIndex, c.page) << c.to;
        EXPECT_FLOAT_EQ(pager->targethorizontal, pager->posList[size_t(c.page)]);
    }
    // The snap eases to its page within 0.25 s.
    engine::Engine::Advance(0.3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4);
    EXPECT_TRUE(pager->stopMove);
}

TEST_F(PageViewTest, PageToJumpsOrWarns) {
    engine::Debug::Capture cap;
    pager->pageTo(3);
    // No time is advanced here, so pageTo has to set the position itself instead of easing to it.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-4);
    pager->pageTo(3);  // the current page: no change told
    EXPECT_EQ(changes, (std::vector<int>{3}));
    pager->pageTo(5);
    EXPECT_TRUE(cap.Contains("页码不存在"));
    EXPECT_EQ(pager->currentPageIndex, 3);
}

TEST_F(PageViewTest, ContentNoWiderThanTheViewHasOnlyItsEnds) {
    scroll->content()->set_sizeDelta({100, 100});
    pager->UpdatePage();
    // The content still has its five children, yet the list has two entries: without any width to
    // scroll through, the child count does not decide the pages.
    EXPECT_EQ(pager->posList, (std::vector<float>{0, 1}));
    Drag(0, 0);
    EXPECT_EQ(pager->currentPageIndex, 0);
}

}  // namespace
