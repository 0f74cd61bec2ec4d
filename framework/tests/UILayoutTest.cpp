// Sorting orders, depth, backdrops and camera canvases of the windows the manager opens.
#include <gtest/gtest.h>

#include "framework/tests/WindowTestKit.h"
#include "framework/windows/Empty4Raycast.h"
#include "framework/windows/UIBgManager.h"
#include "framework/windows/UIDepth.h"
#include "framework/windows/UILayerManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SortingGroup.h"
#include "platform/ui/SpriteMask.h"
#include "platform/ui/SpriteRenderer.h"

namespace framework::testing {
namespace {

class UILayoutTest : public WindowTest {
protected:
    static int Order(UIBase* ui) { return ui->GetDepthOrder(); }
    // Passing true takes in inactive children too. The result follows the hierarchy, so entry k
    // belongs to the k-th value given as childOrders.
    static std::vector<int> ChildOrders(UIBase* ui) {
        std::vector<int> out;
        for (auto* r : ui->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) out.push_back(r->sortingOrder);
        return out;
    }
};

TEST_F(UILayoutTest, EachTypeSortsFromItsBase) {
    struct Case {
        const char* type;
        int order;
    };
    const Case cases[] = {{"SceneBg", 0},    {"NormalUI", 0},     {"MiddleUI", 1000}, {"PopUpUI", 2000},
                          {"GuideUI", 3000}, {"LoadingUI", 4000}, {"Click", 5000}};
    for (const Case& c : cases) {
        AddWindow(c.type, {.type = c.type});
        RecordingWindow* w = Open(c.type);
        ASSERT_NE(w, nullptr) << c.type;
        EXPECT_EQ(Order(w), c.order) << c.type;
        EXPECT_EQ(w->GetComponent<engine::Canvas>()->sortingOrder, c.order) << c.type;
        // A higher order means a smaller z: 2000 gives 10000 - 6000 = 4000, and 5000 gives -5000.
        EXPECT_FLOAT_EQ(w->transform()->localPosition().z, 10000.0f - 3.0f * float(c.order)) << c.type;
    }
    AddWindow("SceneBg2", {.type = "SceneBg"});
    // A second popup would sort 100 above the first; this type has no such step.
    EXPECT_EQ(Order(Open("SceneBg2")), 0);  // every scene backdrop sorts at 0
}

TEST_F(UILayoutTest, PopupsStackByHundredsAndReindexOnlyWhenOneJoins) {
    for (const char* n : {"PopA", "PopB", "PopC", "PopD"}) AddWindow(n, {.type = "PopUpUI"});
    RecordingWindow* a = Open("PopA");
    RecordingWindow* b = Open("PopB");
    RecordingWindow* c = Open("PopC");
    EXPECT_EQ((std::vector<int>{Order(a), Order(b), Order(c)}), (std::vector<int>{2000, 2100, 2200}));
    UIManager::CloseUI(b);
    // Closing leaves a gap: the third popup stays at 2200 although it is now second. The next join
    // numbers the open ones afresh as 2000 + 100 * index, which moves it to 2100 and gives the
    // newcomer 2200.
    EXPECT_EQ((std::vector<int>{Order(a), Order(c)}), (std::vector<int>{2000, 2200}));
    RecordingWindow* d = Open("PopD");
    EXPECT_EQ((std::vector<int>{Order(a), Order(c), Order(d)}), (std::vector<int>{2000, 2100, 2200}));
}

// A join walks only the windows whose order it changes; their children follow, those of the
// others keep what they had.
TEST_F(UILayoutTest, AJoinReordersTheChildrenOfTheWindowsItMoves) {
    for (const char* n : {"PopA", "PopB", "PopC", "PopD"}) AddWindow(n, {.type = "PopUpUI", .childOrders = {5, -3}});
    RecordingWindow* a = Open("PopA");
    RecordingWindow* b = Open("PopB");
    RecordingWindow* c = Open("PopC");
    UIManager::CloseUI(b);
    RecordingWindow* d = Open("PopD");
    EXPECT_EQ(ChildOrders(a), (std::vector<int>{2005, 1997}));
    EXPECT_EQ(ChildOrders(c), (std::vector<int>{2105, 2097}));  // moved down from 2200
    EXPECT_EQ(ChildOrders(d), (std::vector<int>{2205, 2197}));
    // An order written by other code since is taken again when the window's index changes.
    UIManager::CloseUI(a);
    c->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)[0]->sortingOrder = 7;
    RecordingWindow* again = Open("PopA");
    // The window moves from index 1 to index 0, so its base is 2000. The 7 written from outside
    // counts as the new base of the first child, 2000 + 7, while the untouched second child still
    // uses its -3. The reopened window joins at the end, not at its old place.
    EXPECT_EQ(ChildOrders(c), (std::vector<int>{2007, 1997}));
    EXPECT_EQ(ChildOrders(d), (std::vector<int>{2105, 2097}));
    EXPECT_EQ(ChildOrders(again), (std::vector<int>{2205, 2197}));
}

TEST_F(UILayoutTest, ChildrenKeepTheirPlaceInsideTheWindow) {
    AddWindow("Pop", {.type = "PopUpUI", .childOrders = {105, -3, 0}});
    RecordingWindow* w = Open("Pop");
    // A window has a band of 100 orders, so a child counts with its remainder: 105 % 100 = 5 gives
    // 2005, where 2105 would land in the band of the next popup. The remainder of -3 stays -3, one
    // reason why a child can sort below its own window.
    EXPECT_EQ(ChildOrders(w), (std::vector<int>{2005, 1997, 2000}));
}

TEST_F(UILayoutTest, ReapplyingAnOrderDoesNotAddTheOffsetAgain) {
    AddWindow("Pop", {.type = "PopUpUI", .offOrder = 7, .childOrders = {105, -3}});
    AddWindow("Other", {.type = "PopUpUI"});
    RecordingWindow* w = Open("Pop");
    const std::vector<int> first = ChildOrders(w);
    // Base, offset and child add up: 2000 + 7 + 5 = 2012 and 2000 + 7 - 3 = 2004.
    EXPECT_EQ(first, (std::vector<int>{2012, 2004}));
    Open("Other");  // re-orders every popup
    EXPECT_EQ(ChildOrders(w), first);
    w->RefreshUIDepth();
    w->RefreshUIDepth();
    // Were the last result taken as the new base, 2012 would leave 12 and the next pass would give
    // 2000 + 7 + 12 = 2019.
    EXPECT_EQ(ChildOrders(w), first);
    // An order other code gives a child becomes its new base.
    w->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)[0]->sortingOrder = 250;
    w->RefreshUIDepth();
    // 250 % 100 = 50, so 2000 + 7 + 50.
    EXPECT_EQ(ChildOrders(w)[0], 2057);
}

TEST_F(UILayoutTest, MasksGroupsNestedCanvasesAndInactiveChildrenTakeTheOrder) {
    AddWindow("Pop", {.type = "PopUpUI"});
    RecordingWindow* w = Open("Pop");
    auto* holder = engine::CreateUIObject("inner", w->transform());
    holder->SetActive(false);
    auto* mask = holder->AddComponent<engine::SpriteMask>();
    mask->sortingOrder = 1;
    mask->frontSortingOrder = 10;
    mask->backSortingOrder = -10;
    auto* group = engine::GameObject::Create("group", holder->transform())->AddComponent<engine::SortingGroup>();
    group->sortingOrder = 30;
    auto* nested = engine::CreateUIObject("nested", holder->transform())->AddComponent<engine::Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 40;
    auto* plain = engine::CreateUIObject("plain", holder->transform())->AddComponent<engine::Canvas>();
    plain->sortingOrder = 50;  // draws with its parent canvas: not its own order
    // The objects were added after the window opened, so nothing has ordered them yet. They also
    // sit under an inactive holder, which the refresh must not skip.
    w->RefreshUIDepth();
    EXPECT_EQ(mask->sortingOrder, 2001);
    EXPECT_EQ(mask->frontSortingOrder, 2010);
    EXPECT_EQ(mask->backSortingOrder, 1990);
    EXPECT_EQ(group->sortingOrder, 2030);
    EXPECT_EQ(nested->sortingOrder, 2040);
    EXPECT_EQ(plain->sortingOrder, 50);
}

TEST_F(UILayoutTest, ADirectOrderReachesEveryChildInTheNextFrame) {
    AddWindow("Pop", {.type = "PopUpUI", .offOrder = 3, .childOrders = {105, -3}});
    RecordingWindow* w = Open("Pop");
    auto* depth = w->GetComponent<UIDepth>();
    depth->DirectSetOrder(40);
    EXPECT_EQ(ChildOrders(w), (std::vector<int>{2008, 2000}));
    Frames(1);
    // A direct order is written as it is to each child, without the offset of 3 and without the
    // children's own bases. It waits for the next frame, and the flag drops once it is applied.
    EXPECT_EQ(ChildOrders(w), (std::vector<int>{40, 40}));
    EXPECT_FALSE(depth->DirectSet);
    // The next ordinary order starts again from the children's own bases.
    depth->Order = 2000;
    Frames(1);
    // 2000 + 3 + 5 and 2000 + 3 - 3 again. Had the flat 40 become the base of both children, each
    // would now stand at 2043.
    EXPECT_EQ(ChildOrders(w), (std::vector<int>{2008, 2000}));
}

TEST_F(UILayoutTest, OneDimBackdropSitsJustUnderTheTopmostWindowAskingForIt) {
    AddWindow("Hall", {.effect = "BlackBg"});
    AddWindow("Dialog", {.type = "PopUpUI", .effect = "BlackBg"});
    AddWindow("Toast", {.type = "PopUpUI"});
    UIBgManager* bg = UIManager::BgManager.get();
    ASSERT_TRUE(bg->_uiAlphaBG);
    EXPECT_FALSE(bg->_uiAlphaBG->activeSelf());
    RecordingWindow* hall = Open("Hall");
    // The backdrop goes 10 below the window that asks for it: 0 - 10 here, and 2000 - 10 once the
    // dialog is open. The toast sorts higher but asks for none, so it does not draw the backdrop
    // up.
    EXPECT_EQ(bg->_uidepthAlphaBG->Order, -10);
    RecordingWindow* dialog = Open("Dialog");
    Open("Toast");
    EXPECT_TRUE(bg->_uiAlphaBG->activeSelf());
    EXPECT_EQ(bg->_uidepthAlphaBG->Order, 1990);
    // Order changes at once, but the canvas takes it over in the next frame.
    Frames(1);
    EXPECT_EQ(bg->_uiAlphaBG->GetComponent<engine::Canvas>()->sortingOrder, 1990);
    EXPECT_EQ(bg->_uiAlphaBG->layer, engine::LayerMask::kUI);
    auto* e = bg->_uiAlphaBG->GetComponent<Empty4Raycast>();
    EXPECT_TRUE(e->isDraw);
    EXPECT_FLOAT_EQ(e->color().a, 247.0f / 255.0f);
    UIManager::CloseUI(dialog);
    // With the dialog gone, the backdrop falls back to the next window that wants one, and it is
    // switched off when none is left.
    EXPECT_EQ(bg->_uidepthAlphaBG->Order, -10);
    UIManager::CloseUI(hall);
    EXPECT_FALSE(bg->_uiAlphaBG->activeSelf());
}

TEST_F(UILayoutTest, AnOpaqueWindowTakesTheWindowsBelowOffTheCamerasUntilItCloses) {
    AddWindow("Hall");
    AddWindow("Bag");
    AddWindow("Cover", {.type = "PopUpUI", .effect = "OpacityBg"});
    AddWindow("Tip", {.type = "Click"});
    RecordingWindow* hall = Open("Hall");
    RecordingWindow* bag = Open("Bag");
    // This one opens before the cover but sorts at 5000 against 2000. What counts is the sorting
    // order, not the order of opening.
    RecordingWindow* tip = Open("Tip");
    RecordingWindow* cover = Open("Cover");
    const int out = engine::LayerMask::NameToLayer("OutUI");
    ASSERT_GE(out, 0);
    EXPECT_EQ(hall->gameObject()->layer, out);
    EXPECT_EQ(bag->gameObject()->layer, out);
    EXPECT_EQ(cover->gameObject()->layer, engine::LayerMask::kUI);
    EXPECT_EQ(tip->gameObject()->layer, engine::LayerMask::kUI);  // in front of it
    UIManager::CloseUI(cover);
    EXPECT_EQ(hall->gameObject()->layer, engine::LayerMask::kUI);
    EXPECT_EQ(bag->gameObject()->layer, engine::LayerMask::kUI);
}

TEST_F(UILayoutTest, AnEmptyCameraCanvasGoesAfterATenthOfASecondWhateverTheLengthOfItsKey) {
    // Keys with one and with two digits: the canvas name ends in the key, and reading just the
    // last character of UICanvas12 would hit the record of key 2.
    AddWindow("Two", {.cameraKey = 2});
    AddWindow("Twelve", {.cameraKey = 12});
    Open("Two", {}, 2);
    RecordingWindow* twelve = Open("Twelve", {}, 12);
    UILayerManager* layers = UIManager::LayerManager.get();
    ASSERT_NE(layers->GetUICameraDataByKey(12), nullptr);
    // The camera object is switched off and later reused, not destroyed, so this pointer stays
    // good to the end of the test.
    engine::GameObject* camera12 = root->transform()->Find("UICamera12")->gameObject();
    EXPECT_TRUE(camera12->activeSelf());
    UIManager::DestroyUI(twelve);
    Frames(3);  // gone at the end of the frame, then the canvas starts counting
    EXPECT_NE(root->transform()->Find("UICanvas12"), nullptr);
    Frames(12);  // 0.2 s
    EXPECT_EQ(root->transform()->Find("UICanvas12"), nullptr);
    EXPECT_FALSE(camera12->activeSelf());
    EXPECT_EQ(layers->GetUICameraDataByKey(12), nullptr);
    EXPECT_NE(layers->GetUICameraDataByKey(2), nullptr);  // another key's record stays
    EXPECT_NE(root->transform()->Find("UICanvas2"), nullptr);
    // The next window of that key makes the canvas again.
    RecordingWindow* again = Open("Twelve", {}, 12);
    EXPECT_EQ(again->transform()->parent()->gameObject()->name(), "UICanvas12");
    EXPECT_TRUE(camera12->activeSelf());
}

TEST_F(UILayoutTest, TheBackdropGraphicIsAnEmptyMeshUntilColouredThenOneQuad) {
    auto* go = engine::CreateUIObject("bg");
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_sizeDelta({200, 100});
    rt->set_pivot({0.25f, 0.5f});
    auto* e = go->AddComponent<Empty4Raycast>();
    engine::VertexHelper vh;
    e->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_TRUE(e->raycastTarget);  // still catches pointer hits
    e->SetColor(128);
    e->PopulateMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 4);
    // With a pivot of 0.25 the 200 wide rect runs from -50 to 150, and with 0.5 the 100 high one
    // from -50 to 50. The corners go bottom left, top left, top right, bottom right.
    const engine::Vector3 expected[] = {{-50, -50, 0}, {-50, 50, 0}, {150, 50, 0}, {150, -50, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vh.vertices()[i].position, expected[i]) << i;
        EXPECT_FLOAT_EQ(vh.vertices()[i].color.a, 128.0f / 255.0f);
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(vh.indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
}

}  // namespace
}  // namespace framework::testing
