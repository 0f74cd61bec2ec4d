// The window manager against a fake asset facade that completes at once or on the next frame.
#include <gtest/gtest.h>

#include "framework/hooks/UIManagerHook.h"
#include "framework/tests/WindowTestKit.h"
#include "framework/windows/UIBgManager.h"
#include "framework/windows/UILayerManager.h"
#include "framework/windows/UIStackManager.h"
#include "platform/core/SceneManager.h"
#include "platform/lua/LuaState.h"

namespace framework::testing {
namespace {

using Mode = FakeWindowAssets::Mode;

// The parameter picks the facade, so each test of this fixture runs in both modes and its
// expectations must hold whether a load completes inside the call or a frame later. A test that
// calls the manager directly has to run a frame before it looks at the outcome of a load.
class UIManagerTest : public WindowTest, public ::testing::WithParamInterface<Mode> {
protected:
    UIManagerTest() : WindowTest(GetParam()) {}
    void SetUp() override {
        WindowTest::SetUp();
        AddWindow("Shop");
        AddWindow("Bag");
        AddWindow("Mail");
        AddWindow("Cell", {.type = "ItemUI"});
        AddWindow("Tips", {.type = "PopUpUI", .count = "Duplicate"});
    }
    static size_t StackSize(UIType t) { return UIStackManager::GetStackMap()[t].size(); }
};

// The generator gives the two runs readable names in place of the indices 0 and 1.
INSTANTIATE_TEST_SUITE_P(Facade, UIManagerTest, ::testing::Values(Mode::AtOnce, Mode::NextFrame),
                         [](const auto& info) { return info.param == Mode::AtOnce ? "AtOnce" : "NextFrame"; });

TEST_P(UIManagerTest, AHiddenInstanceIsShownAgainWithTheNewKeyAndParameterAndTheDelegateAtOnce) {
    RecordingWindow* first = Open("Shop", "p1");
    ASSERT_NE(first, nullptr);
    UIManager::CloseUI(first);
    EXPECT_FALSE(first->IsShow());
    EXPECT_EQ(UIManager::GetHideUI("Shop"), first);

    RecordingWindow* again = nullptr;
    // No frame runs before the checks, so even with the later facade the delegate has to be called
    // inside this call. The camera key and the parameter are those of the new open, and the load
    // count stays at 1.
    UIManager::OpenUIAsyn("Shop", [&](UIBase* ui) { again = dynamic_cast<RecordingWindow*>(ui); }, "p2", 2);
    EXPECT_EQ(again, first);  // no frame needed: the hidden instance is reused
    EXPECT_EQ(first->CameraKey, 2);
    EXPECT_TRUE(first->IsShow());
    ASSERT_EQ(first->params.size(), 2u);
    EXPECT_EQ(first->params[1], engine::Value("p2"));
    EXPECT_EQ(assets.loads.size(), 1u);
    EXPECT_EQ(UIManager::GetHideUI("Shop"), nullptr);
    EXPECT_EQ(UIManager::GetOpenUI("Shop"), first);
}

TEST_P(UIManagerTest, AnOpenUniqueWindowOnlyGetsTheNewParameter) {
    RecordingWindow* shop = Open("Shop", "p1");
    ASSERT_NE(shop, nullptr);
    // Sizes are taken before the second open, so that a window listed twice would show up as a
    // difference.
    const size_t stack = StackSize(UIType::NormalUI);
    const size_t layer = UIManager::LayerManager->GetUIs()[UIType::NormalUI].size();
    stateEvents.clear();
    bool called = false;
    UIManager::OpenUIAsyn("Shop", [&](UIBase*) { called = true; }, "p2");
    Frames(1);
    // The delegate stands for a window being shown; passing a parameter to one that is already
    // open does not call it.
    EXPECT_FALSE(called);
    ASSERT_EQ(shop->params.size(), 2u);
    EXPECT_EQ(shop->params[1], engine::Value("p2"));
    EXPECT_EQ(StackSize(UIType::NormalUI), stack);
    EXPECT_EQ(UIManager::LayerManager->GetUIs()[UIType::NormalUI].size(), layer);
    EXPECT_TRUE(stateEvents.empty());
    EXPECT_EQ(assets.loads.size(), 1u);
    // Without a parameter nothing at all reaches the window.
    UIManager::OpenUIAsyn("Shop");
    EXPECT_EQ(shop->params.size(), 2u);
}

TEST_P(UIManagerTest, ADuplicateWindowOpensASecondInstance) {
    RecordingWindow* a = Open("Tips");
    RecordingWindow* b = Open("Tips");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // One name can hold several open instances, so the open windows are kept as a list per name.
    EXPECT_EQ(UIManager::_openUIs["Tips"].size(), 2u);
}

TEST_P(UIManagerTest, TheOpenSignalGoesOutOncePerAcceptedOpen) {
    Open("Shop");                            // new instance
    UIManager::OpenUIAsyn("Shop", {}, "p");  // parameter only
    UIManager::CloseUI("Shop", false);
    UIManager::OpenUIAsyn("Shop");  // hidden instance
    UIManager::OpenUIAsyn("");      // refused
    UIManager::OpenUIAsyn("Nowhere");  // unknown, still announced
    Frames(1);
    // Three opens of Shop are announced whichever way they are served: by a load, by the parameter
    // alone or by the hidden instance. The empty name is turned away before the signal, the
    // unknown one after it.
    EXPECT_EQ(openSignals, (std::vector<std::string>{"Shop", "Shop", "Shop", "Nowhere"}));
}

TEST_P(UIManagerTest, AnUnknownNameLogsTwoLinesAndOpensNothing) {
    capture->Clear();
    UIManager::OpenUIAsyn("Nowhere");
    Frames(1);
    const auto lines = capture->Lines(engine::LogType::Info);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("<color=red>[Nowhere] 不存在该界面路径</color>"), std::string::npos);
    EXPECT_NE(lines[1].find("<color=red>[Nowhere] 界面路径配置错误</color>"), std::string::npos);
    EXPECT_TRUE(assets.loads.empty());
    // No load begins, so the pending count must not stay raised; no arrival would ever lower it.
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Nowhere"), 0);
}

TEST_P(UIManagerTest, ANameEndingInPrefabIsItsOwnPath) {
    assets.AddTemplate("Assets/Other/Cards.prefab", WindowTemplate("Cards"));
    RecordingWindow* w = Open("Assets/Other/Cards.prefab");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(assets.loads, (std::vector<std::string>{"Assets/Other/Cards.prefab"}));
    // The whole path also serves as the window's name, so looking it up takes the full path and
    // not Cards.
    EXPECT_EQ(w->UIName(), "Assets/Other/Cards.prefab");
    EXPECT_EQ(UIManager::GetOpenUI("Assets/Other/Cards.prefab"), w);
}

TEST_P(UIManagerTest, CloseAllKeepsTheNamedWindowsAndClosesListCellsFirst) {
    Open("Shop");
    Open("Bag");
    Open("Mail");
    Open("Cell");
    // The record is static and collects across windows, so it is emptied just before the call
    // under test.
    RecordingWindow::Deactivations().clear();
    UIManager::CloseAllUI("Shop|Bag");
    // The names to keep are separated by a bar. Comparing the whole list also proves that neither
    // of the two kept windows was switched off for a moment.
    EXPECT_EQ(RecordingWindow::Deactivations(), (std::vector<std::string>{"Cell", "Mail"}));
    EXPECT_TRUE(UIManager::GetOpenUI("Shop")->IsShow());
    EXPECT_TRUE(UIManager::GetOpenUI("Bag")->IsShow());
    EXPECT_EQ(UIManager::GetOpenUI("Mail"), nullptr);
}

TEST_P(UIManagerTest, ClosingReportsOnceAndDestroyingAHiddenWindowReportsNothing) {
    RecordingWindow* shop = Open("Shop");
    UIManager::CloseUI(shop);
    UIManager::CloseUI(shop);  // already hidden: nothing more to report
    UIManager::DestroyUI(shop);
    Frames(1);
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"shown Shop", "closed Shop"}));
    // Scripts get the same two changes through their own event, with the state as its first
    // argument.
    EXPECT_EQ(scriptEvents, (std::vector<std::string>{"EVENT_WINDOW_STATE_CHANGE:True", "EVENT_WINDOW_STATE_CHANGE:False"}));
    EXPECT_FALSE(UIManager::IsExitUI("Shop"));
}

TEST_P(UIManagerTest, DestroyingAWindowMovedOutReportsItClosedOnlyOnce) {
    RecordingWindow* shop = Open("Shop");
    UIManager::OutUI(shop);
    EXPECT_TRUE(shop->IsShow());  // still active, off the cameras
    // A window moved out is listed as hidden while its object is still active. Being in the hidden
    // list and being inactive are therefore separate things, and IsShow cannot stand in for a look
    // at the list.
    EXPECT_EQ(UIManager::GetHideUI("Shop"), shop);
    UIManager::DestroyUI(shop);
    Frames(1);
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"shown Shop", "closed Shop"}));
}

TEST_P(UIManagerTest, DestroyingAnOpenWindowReportsItClosedAndEmptiesItsLists) {
    // A Ref turns false once its object is destroyed. A plain pointer could not be tested after
    // the frame below.
    engine::Ref<UIBase> shop(Open("Shop"));
    UIManager::DestroyUI("Shop", false);
    // The event and the removal from the stack happen inside the call; the object itself lives on
    // until the end of the frame.
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"shown Shop", "closed Shop"}));
    EXPECT_EQ(UIManager::GetLastUI(UIType::NormalUI), nullptr);
    Frames(1);
    EXPECT_FALSE(shop);
}

TEST_P(UIManagerTest, ListCellsRaiseNoStateEventAndJoinNoStack) {
    RecordingWindow* cell = Open("Cell");
    ASSERT_NE(cell, nullptr);
    // The window was added without naming a count, and the list cell type still comes out as
    // Duplicate, since a list needs many copies of one cell.
    EXPECT_EQ(cell->uiCountProperty, UICounts::Duplicate);
    UIManager::CloseUI(cell);
    EXPECT_TRUE(stateEvents.empty());
    for (const auto& [type, stack] : UIStackManager::GetStackMap()) EXPECT_TRUE(stack.empty());
}

TEST_P(UIManagerTest, GetScrollItemTwiceWithoutShowingGivesTheSameHiddenInstance) {
    RecordingWindow* cellTemplate = Open("Cell");
    ASSERT_NE(cellTemplate, nullptr);
    UIManager::CloseUI(cellTemplate);
    // The template itself is now the hidden instance; take a fresh name to see copies made.
    UIManager::DestroyUI(cellTemplate);
    Frames(1);
    auto* templ = engine::CreateUIObject("Row(Clone)");
    // The object is inactive while the component is added, so that uiType is already set when the
    // component comes alive.
    templ->SetActive(false);
    auto* row = templ->AddComponent<RecordingWindow>();
    row->uiType = UIType::ItemUI;
    templ->SetActive(true);
    UIBase* first = UIManager::GetScrollItem(row);
    UIBase* second = UIManager::GetScrollItem(row);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, row);
    // The first call makes a copy and stores it hidden; the second finds it there and makes no
    // other. The copy is listed under Row, without the (Clone) ending of its template, so a lookup
    // has to use the short name.
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->IsShow());
    EXPECT_EQ(first->gameObject()->name(), "Row");
    EXPECT_EQ(UIManager::GetHideUI("Row"), first);
    // Shown by InstantiateUI: the same instance comes out of the cache.
    EXPECT_EQ(UIManager::InstantiateUI(row, "x", false), first);
    EXPECT_TRUE(first->IsShow());
}

TEST_P(UIManagerTest, AKeptInstanceUnderANameAlreadyKeptIsRefusedBeforeItIsShown) {
    auto* templ = engine::CreateUIObject("Notice");
    auto* notice = templ->AddComponent<RecordingWindow>();
    UIBase* kept = UIManager::InstantiateUI(notice, {}, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(UIManager::GetDotDestroySceneObject("Notice"), kept->gameObject());
    EXPECT_EQ(UIManager::GetOpenUI("Notice"), nullptr);
    stateEvents.clear();
    // The name is checked before the copy is shown. Otherwise the exception would leave behind an
    // open window with its state event already sent, on top of the stack and owned by nobody.
    EXPECT_THROW(UIManager::InstantiateUI(notice, {}, true), std::logic_error);
    EXPECT_TRUE(stateEvents.empty());  // nothing was shown
    EXPECT_EQ(UIManager::GetOpenUI("Notice"), nullptr);
    // The kept window is still on top of its stack although it is not in the open list.
    EXPECT_EQ(UIManager::GetLastUI(UIType::NormalUI), kept);
    // Once the kept one is gone, the name may be kept again.
    UIManager::RemoveDontDestroyUI("Notice");
    // The removal is given a frame to finish before the name is used again.
    Frames(1);
    EXPECT_NE(UIManager::InstantiateUI(notice, {}, true), nullptr);
}

TEST_P(UIManagerTest, KeptWindowsLeaveTheListsAndOpenOnlyOnce) {
    int calls = 0;
    UIManager::createDontDestroyUI("Shop", [&](UIBase*) { ++calls; }, {});
    // With the facade that completes at once no frame is run, so the kept window must be there as
    // soon as the call returns.
    if (GetParam() == Mode::NextFrame) Frames(1);
    engine::GameObject* kept = UIManager::GetDotDestroySceneObject("Shop");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UIManager::GetOpenUI("Shop"), nullptr);
    EXPECT_EQ(kept->scene(), &engine::SceneManager::DontDestroyScene());
    UIManager::CreateDontDestroyUI("Shop", [&](UIBase*) { ++calls; }, {});
    Frames(1);
    // The repeated open of a kept name ends early: it neither calls the delegate nor starts a
    // second load.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(assets.loads.size(), 1u);
    UIManager::RemoveDontDestroyUI("Shop");
    EXPECT_EQ(UIManager::GetDotDestroySceneObject("Shop"), nullptr);
}

TEST_P(UIManagerTest, AClosedKeptWindowStaysOutOfTheCacheAndSurvivesASceneChange) {
    UIManager::createDontDestroyUI("Shop", {}, {});
    Frames(1);
    engine::Ref<engine::GameObject> kept(UIManager::GetDotDestroySceneObject("Shop"));
    ASSERT_TRUE(kept);
    UIBase* ui = kept->GetComponent<UIBase>();
    // Closed by its own button, by the back key (it stays on its stack) and moved out.
    for (auto close : {+[](UIBase* w) { UIManager::CloseUI(w); }, +[](UIBase*) { UIManager::CloseLastUI(UIType::NormalUI); },
                       +[](UIBase* w) { UIManager::OutUI(w); }}) {
        // The unary plus turns each lambda into a plain function pointer, which gives the braced
        // list a single element type to loop over.
        close(ui);
        // A scene change destroys what the hidden list holds, so a kept window that got into it
        // would be lost.
        EXPECT_EQ(UIManager::GetHideUI("Shop"), nullptr);
        EXPECT_FALSE(UIManager::IsExitUI("Shop"));
    }
    UIManager::Instance()->Destroy();  // a scene change destroys the hidden windows only
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(UIManager::GetDotDestroySceneObject("Shop"), kept.get());
}

TEST_P(UIManagerTest, KeepingAWindowTakesOnlyThatWindowAcrossASceneLoad) {
    engine::Ref<UIBase> shop(Open("Shop"));
    UIManager::createDontDestroyUI("Bag", {}, {});
    Frames(1);
    engine::Ref<engine::GameObject> kept(UIManager::GetDotDestroySceneObject("Bag"));
    ASSERT_TRUE(kept);
    engine::Ref<engine::GameObject> uiRoot(root);
    // The UI root must stay in the active scene. The kept window is therefore taken out from under
    // it; moving the root along would carry the canvases, the cameras and Shop over as well.
    EXPECT_EQ(root->scene(), &engine::SceneManager::GetActiveScene());
    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
    ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Next"));
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(uiRoot);  // the scene's windows, canvases and cameras go with it
    EXPECT_FALSE(shop);
}

TEST_P(UIManagerTest, TwoKeptOpensOfOneNameKeepOneWindow) {
    int calls = 0;
    UIManager::createDontDestroyUI("Shop", [&](UIBase*) { ++calls; }, {});
    // With the later facade both loads are under way, and the second to arrive finds the name
    // taken. With the other one the name is already taken at the time of this call.
    UIManager::createDontDestroyUI("Shop", [&](UIBase*) { ++calls; }, {});  // before the first arrived
    Frames(1);
    engine::Ref<engine::GameObject> kept(UIManager::GetDotDestroySceneObject("Shop"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(calls, 1);
    // One more frame lets a surplus instance disappear before the count, which includes inactive
    // objects.
    Frames(1);
    // Every window of the name is the kept one, so releasing the kept windows leaves none behind.
    EXPECT_EQ(engine::FindObjectsOfType<RecordingWindow>(true).size(), 1u);
    UIManager::DestroyDDstryUI();
    Frames(1);
    EXPECT_TRUE(engine::FindObjectsOfType<RecordingWindow>(true).empty());
}

TEST_P(UIManagerTest, OpeningAKeptNameCopiesTheKeptWindowWithoutALoad) {
    UIManager::createDontDestroyUI("Shop", {}, {});
    Frames(1);
    RecordingWindow* copy = nullptr;
    UIManager::OpenUIAsyn("Shop", [&](UIBase* ui) { copy = dynamic_cast<RecordingWindow*>(ui); });
    ASSERT_NE(copy, nullptr);  // at once, whatever the facade
    // The caller gets a copy that is opened and listed like an ordinary window, while the kept
    // original stays as it is.
    EXPECT_NE(copy->gameObject(), UIManager::GetDotDestroySceneObject("Shop"));
    EXPECT_EQ(assets.loads.size(), 1u);
    EXPECT_EQ(UIManager::GetOpenUI("Shop"), copy);
}

TEST_P(UIManagerTest, WindowsAreParentedStretchedUnderTheirCameraCanvas) {
    RecordingWindow* shop = Open("Shop");
    engine::Transform* canvas1 = UIManager::Instance()->transform();
    // The manager sits on the canvas of camera 1 itself, so its own transform is the parent of
    // windows with that key.
    EXPECT_EQ(canvas1->parent(), root->transform());
    EXPECT_EQ(shop->transform()->parent(), canvas1);
    auto* rt = static_cast<engine::RectTransform*>(shop->transform());
    EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
    // Anchors at (0, 0) and (1, 1) tie the window to all four edges of its canvas.
    EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
    EXPECT_TRUE(root->transform()->Find("UICamera1")->gameObject()->activeSelf());

    RecordingWindow* bag = Open("Bag", {}, 2);
    engine::Transform* canvas2 = root->transform()->Find("UICanvas2");
    ASSERT_NE(canvas2, nullptr);
    EXPECT_EQ(bag->transform()->parent(), canvas2);
    EXPECT_TRUE(root->transform()->Find("UICamera2")->gameObject()->activeSelf());
    // Each camera key brings its own canvas, camera and layer; the window has to be on the layer
    // of its camera to be drawn by it.
    EXPECT_EQ(bag->gameObject()->layer, engine::LayerMask::NameToLayer("UI2"));
}

TEST_P(UIManagerTest, ShowingAndClosingRunTheirStepsInOrder) {
    AddWindow("Dim", {.effect = "BlackBg"});
    std::vector<std::string> seen;
    Notification::Listen(
        Events::EVENT_WINDOW_STATE_CHANGE, Callback::Anonymous([&](const engine::Args& a) {
            auto* ui = a.at(1).As<UIBase>();
            const bool open = UIManager::GetOpenUI("Dim") == ui, hidden = UIManager::GetHideUI("Dim") == ui;
            const bool stacked = UIManager::GetLastUI(UIType::NormalUI) == ui;
            const bool backdrop = UIManager::BgManager->_uiAlphaBG->activeSelf();
            // One word is added for each condition that holds at the moment of the event, in a
            // fixed order. Comparing the strings then checks the lists, the stack, the activity
            // and the backdrop in one go.
            seen.push_back(std::string(a.at(0).AsBool() ? "shown" : "closed") + (open ? " open" : "") +
                           (hidden ? " hidden" : "") + (stacked ? " stacked" : "") + (ui->IsShow() ? " active" : "") +
                           (backdrop ? " backdrop" : ""));
        }),
        &seen);
    RecordingWindow* dim = Open("Dim");
    EXPECT_TRUE(UIManager::BgManager->_uiAlphaBG->activeSelf());
    // When the closing event goes out, the window is already hidden and off its stack, but it is
    // still active and the backdrop is still up. A listener can count on the lists, not on IsShow.
    UIManager::CloseUI(dim);
    EXPECT_FALSE(UIManager::BgManager->_uiAlphaBG->activeSelf());
    Open("Dim");
    UIManager::DestroyUI(dim);
    // The listener is registered under the address of seen and writes to it by reference, so it
    // has to go before seen leaves its scope.
    Notification::RemoveAll(&seen);
    // Showing and closing: the state event comes after the lists, the stack and the activation,
    // before the backdrop. Removing: last, after the backdrop.
    EXPECT_EQ(seen, (std::vector<std::string>{"shown open stacked active", "closed hidden active backdrop",
                                              "shown open stacked active", "closed active"}));
}

TEST_P(UIManagerTest, ClosingAndDestroyingByTypeAndTheTopsOfTheStacks) {
    AddWindow("PopA", {.type = "PopUpUI"});
    AddWindow("PopB", {.type = "PopUpUI"});
    EXPECT_EQ(UIManager::GetFromScene(), "");
    RecordingWindow* shop = Open("Shop");
    Open("Bag");
    EXPECT_EQ(UIManager::GetFromScene(), "Bag");
    RecordingWindow* a = Open("PopA");
    RecordingWindow* b = Open("PopB");
    // The popups are asked before the normal windows, and the name comes from the top of the first
    // stack that has a window.
    EXPECT_EQ(UIManager::GetFromScene(), "PopB");
    // List cells join no stack, so there is no last one to give.
    EXPECT_EQ(UIManager::GetLastUI(UIType::ItemUI), nullptr);
    UIManager::CloseLastUI(UIType::PopUpUI);
    EXPECT_FALSE(b->IsShow());
    EXPECT_EQ(UIManager::GetLastUI(UIType::PopUpUI), a);
    RecordingWindow::Deactivations().clear();
    UIManager::CloseUIByType(UIType::NormalUI);
    EXPECT_EQ(RecordingWindow::Deactivations(), (std::vector<std::string>{"Bag", "Shop"}));  // last first
    EXPECT_EQ(UIManager::GetHideUI("Shop"), shop);
    UIManager::DestroyUIByType(UIType::PopUpUI);
    // The flag is set during the call, before the object itself is gone.
    EXPECT_TRUE(a->isDestroy);
    EXPECT_EQ(UIManager::GetFromScene(), "");
    UIManager::CloseUIByType(UIType::ItemUI);  // no list: nothing
}

TEST_P(UIManagerTest, AnErrorInSetParamReachesTheCallerAndSkipsTheRest) {
    RecordingWindow* shop = Open("Shop");
    // The window is armed while open and then closed, so that the next open takes the hidden
    // instance and reaches SetParam without a load, inside the call in both modes.
    shop->throwOnParam = true;
    UIManager::CloseUI(shop);
    openSignals.clear();
    bool called = false;
    EXPECT_THROW(UIManager::OpenUIAsyn("Shop", [&](UIBase*) { called = true; }, "p"), std::runtime_error);
    EXPECT_FALSE(called);
    EXPECT_TRUE(openSignals.empty());
    // The window is shown first and given its parameter second, with the delegate and the open
    // signal after that. An exception from SetParam therefore leaves a visible window that nobody
    // was told about.
    EXPECT_TRUE(shop->IsShow());
}

TEST_P(UIManagerTest, ClosingAndDestroyingByNameLowerThePendingCount) {
    struct Step {
        const char* what;
        int after;
    };
    // Two opens pending (on an at-once facade the count is back to 0 right after each arrival).
    const bool atOnce = GetParam() == Mode::AtOnce;
    // The count is raised by hand to 3 and no load is started, so no arrival can interfere with
    // the steps in either mode.
    UIManager::AddToAsyncTags("Mail");
    UIManager::AddToAsyncTags("Mail");
    UIManager::AddToAsyncTags("Mail");
    const Step steps[] = {{"close one", 2}, {"destroy one", 1}, {"close all", 0}, {"close one", 0}};
    for (const Step& s : steps) {
        const std::string what = s.what;
        if (what == "close one") UIManager::CloseUI("Mail", false);
        else if (what == "destroy one") UIManager::DestroyUI("Mail", false);
        else UIManager::CloseUI("Mail", true);
        // From 3 the count goes to 2, to 1, and with the close of all straight to 0. The last step
        // shows that it does not fall below 0.
        EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Mail"), s.after) << s.what;
    }
    (void)atOnce;
    UIManager::AddToAsyncTags("Mail");
    UIManager::AddToAsyncTags("Bag");
    // This clears the pending counts of all names, also of those that have no window yet.
    UIManager::DestroyAllUI();
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Mail"), 0);
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Bag"), 0);
}

TEST_P(UIManagerTest, DestroyingTheWholeUIRootEmptiesTheListsQuietly) {
    Open("Shop");
    Open("Tips");
    RecordingWindow* bag = Open("Bag");
    UIManager::CloseUI(bag);
    capture->Clear();
    // The manager goes down together with its windows, among them one in the hidden list. They
    // have to take themselves off the lists while their neighbours are disappearing, without
    // logging an error.
    engine::DestroyImmediate(root);
    EXPECT_EQ(capture->Count(engine::LogType::Error), 0u);
    EXPECT_EQ(UIManager::GetInstance(), nullptr);
    EXPECT_FALSE(UIManager::IsExitUI("Shop"));
    EXPECT_FALSE(UIManager::IsExitUI("Bag"));
    for (const auto& [type, stack] : UIStackManager::GetStackMap()) EXPECT_TRUE(stack.empty());
    // Further frames show that nothing still scheduled reaches for the destroyed objects.
    Frames(2);
}

TEST_P(UIManagerTest, CreateModelReportsWhetherTheLoadCompletedBeforeItReturned) {
    assets.AddTemplate("Assets/Models/Hero.prefab", WindowTemplate("Hero"));
    engine::GameObject* got = nullptr;
    const bool done = UIManager::CreateModel("Assets/Models/Hero.prefab", [&](engine::GameObject* go) { got = go; });
    // The return value tells the caller whether the callback has already run; with the later
    // facade it is false and the object comes a frame later.
    EXPECT_EQ(done, GetParam() == Mode::AtOnce);
    Frames(1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name(), "Hero");
}

TEST_P(UIManagerTest, TheReleasePaths) {
    RecordingWindow* shop = Open("Shop");
    RecordingWindow* bag = Open("Bag");
    UIManager::CloseUI(bag);
    UIManager::createDontDestroyUI("Mail", {}, {});
    Frames(1);
    engine::Ref<UIBase> shopRef(shop), bagRef(bag);
    engine::Ref<engine::GameObject> mail(UIManager::GetDotDestroySceneObject("Mail"));
    ASSERT_TRUE(mail);

    UIManager::Instance()->Destroy();  // scene change: hidden windows and the manager go
    EXPECT_EQ(UIManager::GetInstance(), nullptr);
    Frames(1);
    // Shop was open and so is left alone here; its scene would take it along in a real change. Bag
    // was hidden and goes, and Mail is kept.
    EXPECT_TRUE(shopRef);
    EXPECT_FALSE(bagRef);
    EXPECT_TRUE(mail);

    // Instance makes a manager again after GetInstance has given null, and Init has to follow
    // before it is used.
    UIManager::Instance()->Init();
    UIManager::Instance()->ReleaseAllMJUIs();  // leaving the hall: everything
    Frames(1);
    EXPECT_FALSE(shopRef);
    EXPECT_FALSE(mail);
    EXPECT_TRUE(UIManager::_openUIs.empty());
    // Leaving the hall empties the windows but not the path table, while Clear below empties the
    // path and script tables too.
    EXPECT_FALSE(UIManager::UIConfig.empty());  // the tables stay for the next start

    UIManager::Instance()->Init();
    UIManager::LuaScriptConfigs["Shop"] = "shop.lua";
    UIManager::Instance()->Clear();  // script restart: tables emptied
    EXPECT_TRUE(UIManager::UIConfig.empty());
    EXPECT_TRUE(UIManager::LuaScriptConfigs.empty());
}

TEST_P(UIManagerTest, OpeningUnderAParentThatWentMeanwhileDestroysTheWindow) {
    auto* holderParent = engine::CreateUIObject("Panel", root->transform());
    RecordingWindow* got = nullptr;
    UIManager::OpenUIToParent("Shop", holderParent->transform(), [&](UIBase* ui) { got = dynamic_cast<RecordingWindow*>(ui); },
                              {});
    if (GetParam() == Mode::AtOnce) {
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->transform()->parent()->gameObject()->name(), "parentObj");
        return;
    }
    // The holder parentObj is made inside the call, before the window arrives, and the window is
    // to go into it. Destroying it in between leaves the arrival without a parent: the instance is
    // dropped, with no delegate call and no entry in the open list.
    engine::Destroy(holderParent->transform()->Find("parentObj")->gameObject());
    Frames(1);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(UIManager::GetOpenUI("Shop"), nullptr);
}

TEST_P(UIManagerTest, AScriptTableNamesItsWindowUnderRef) {
    RecordingWindow* shop = Open("Shop");
    RecordingWindow* bag = Open("Bag");
    engine::LuaState lua;
    lua.SetGlobal("shop", engine::Value(shop));
    lua.SetGlobal("bag", engine::Value(bag));
    lua.DoString("shopView = {ref = shop}; bagView = {ref = bag}; emptyView = {}");
    // The table itself is passed, and the manager takes the window from its field ref. A table
    // without that field and a global that does not exist are both passed over quietly.
    UIManager::CloseUI(lua.Global("shopView"));
    EXPECT_EQ(UIManager::GetHideUI("Shop"), shop);
    UIManager::CloseUI(lua.Global("emptyView"));  // holds no window: nothing
    UIManager::DestroyUI(lua.Global("bagView"));
    EXPECT_TRUE(bag->isDestroy);
    UIManager::DestroyUI(lua.Global("missing"));
}

// ---- arrival rules, which only a facade completing later can show ----

class UIManagerLaterTest : public WindowTest {
protected:
    UIManagerLaterTest() : WindowTest(Mode::NextFrame) {}
    void SetUp() override {
        WindowTest::SetUp();
        AddWindow("Shop");
        AddWindow("Tips", {.type = "PopUpUI", .count = "Duplicate"});
    }
};

TEST_F(UIManagerLaterTest, OpenThenCloseBeforeArrivalDestroysTheInstanceUnshown) {
    bool called = false;
    UIManager::OpenUIAsyn("Shop", [&](UIBase*) { called = true; });
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Shop"), 1);
    // The close finds no instance and lowers the pending count from 1 to 0 instead. On arrival the
    // count says that nobody is waiting any more, so the instance is destroyed before it is shown.
    UIManager::CloseUI("Shop", false);
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Shop"), 0);
    // One frame for the arrival, one for the destruction to finish.
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(stateEvents.empty());
    EXPECT_FALSE(UIManager::IsExitUI("Shop"));
    EXPECT_TRUE(engine::FindObjectsOfType<RecordingWindow>(true).empty());
    EXPECT_TRUE(capture->Contains("<color=red>[Shop] 界面创建失败</color>"));
}

TEST_F(UIManagerLaterTest, TwoOpensOfAUniqueWindowShowOneAndTwoOfADuplicateShowBoth) {
    int shops = 0, tips = 0;
    UIManager::OpenUIAsyn("Shop", [&](UIBase*) { ++shops; });
    UIManager::OpenUIAsyn("Shop", [&](UIBase*) { ++shops; });
    UIManager::OpenUIAsyn("Tips", [&](UIBase*) { ++tips; });
    UIManager::OpenUIAsyn("Tips", [&](UIBase*) { ++tips; });
    // Both requests are counted separately. The first arrival shows the window; the second finds a
    // unique window already open and is dropped with the same message as a cancelled one, and the
    // count still returns to 0.
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Shop"), 2);
    Frames(2);
    EXPECT_EQ(shops, 1);
    EXPECT_EQ(tips, 2);
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Shop"), 0);
    EXPECT_EQ(UIManager::_openUIs["Tips"].size(), 2u);
    EXPECT_TRUE(capture->Contains("<color=red>[Shop] 界面创建失败</color>"));
}

TEST_F(UIManagerLaterTest, AFailedLoadLeavesThePendingCountRaisedUntilAClose) {
    UIManager::UIConfig["Ghost"] = std::string("Assets/UI/Ghost.prefab");  // no such template
    UIManager::OpenUIAsyn("Ghost");
    Frames(2);
    // The count is lowered on arrival, and a failed load never arrives. Closing all of that name
    // is what sets it back.
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Ghost"), 1);
    UIManager::CloseUI("Ghost", true);
    EXPECT_EQ(UIManager::GetOpenAsyncTagCount("Ghost"), 0);
}

// ---- registration ----

class UIManagerRegisterTest : public WindowTest {};

TEST_F(UIManagerRegisterTest, TheWindowTableInDocumentOrderThenTheScriptsTable) {
    UIManager::UIConfig.clear();
    assets.texts[UIManager::kConfigPath] = R"({"Zeta": "Assets/UI/Zeta.prefab", "Alpha": "Assets/UI/Alpha.prefab"})";
    // The current set is copied and one entry replaced, so the other script hooks stay as the
    // fixture installed them.
    WindowScriptsHook::Scripts s = WindowScriptsHook::Get();
    s.luaUIConfig = [] {
        return std::optional<std::vector<WindowScriptsHook::ConfigEntry>>{
            {{"LuaShop", "Assets/UI/LuaShop.prefab", "ui/shop"}, {"LuaBare", "Assets/UI/LuaBare.prefab", 3}}};
    };
    WindowScriptsHook::Install(s);
    UIManager::RegisterUIPath();
    EXPECT_EQ(UIManager::GetUIPath("Zeta"), "Assets/UI/Zeta.prefab");
    EXPECT_EQ(UIManager::GetUIPath("LuaShop"), "Assets/UI/LuaShop.prefab");
    EXPECT_EQ(UIManager::LuaScriptConfigs.at("LuaShop"), std::optional<std::string>("ui/shop"));
    // The third field is the script's path when it is a string. The number 3 is not one, so the
    // entry is kept, but without a script.
    EXPECT_EQ(UIManager::LuaScriptConfigs.at("LuaBare"), std::nullopt);
    EXPECT_EQ(UIManager::GetUIPath(""), "");
    // Registered once: a second call is a no-op.
    assets.texts[UIManager::kConfigPath] = R"({"Other": "x"})";
    UIManager::RegisterUIPath();
    EXPECT_FALSE(UIManager::UIConfig.contains("Other"));
}

TEST_F(UIManagerRegisterTest, ADuplicateNameEndsTheRegistrationThere) {
    UIManager::UIConfig.clear();
    assets.texts[UIManager::kConfigPath] = R"({"Shop": "Assets/UI/Shop.prefab"})";
    WindowScriptsHook::Scripts s = WindowScriptsHook::Get();
    s.luaUIConfig = [] {
        return std::optional<std::vector<WindowScriptsHook::ConfigEntry>>{
            {{"Shop", "Assets/UI/Other.prefab", "ui/shop"}, {"Later", "Assets/UI/Later.prefab", "ui/later"}}};
    };
    WindowScriptsHook::Install(s);
    // Shop from the window table is already in when the scripts' table offers the same name. The
    // exception stops the loop there, so the entry after it is not added.
    EXPECT_THROW(UIManager::RegisterUIPath(), std::logic_error);
    EXPECT_FALSE(UIManager::UIConfig.contains("Later"));
}

TEST_F(UIManagerRegisterTest, AFailedRegistrationIsTriedAgainByTheNextCall) {
    UIManager::UIConfig.clear();
    assets.texts[UIManager::kConfigPath] = R"({"Shop": "Assets/UI/Shop.prefab"})";
    EXPECT_THROW(UIManager::RegisterUIPath(), std::runtime_error);  // the scripts have no table yet
    EXPECT_TRUE(UIManager::UIConfig.contains("Shop"));              // what was added stays
    WindowScriptsHook::Scripts s = WindowScriptsHook::Get();
    s.luaUIConfig = [] {
        return std::optional<std::vector<WindowScriptsHook::ConfigEntry>>{{{"Lua", "Assets/UI/Lua.prefab", "ui/lua"}}};
    };
    WindowScriptsHook::Install(s);
    // Shop is in the table from the failed attempt. The retry must not take it for a duplicate, or
    // no later call could ever succeed.
    EXPECT_NO_THROW(UIManager::RegisterUIPath());
    EXPECT_TRUE(UIManager::LuaScriptConfigs.contains("Lua"));
}

TEST_F(UIManagerRegisterTest, AWindowTableThatIsNotAnObjectOrTooDeepIsRefused) {
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::string huge = "{\"a\": \"" + std::string(UIManager::kMaxConfigBytes, 'x') + "\"}";
    // Four refusals: an array at the top, an object that is cut off, 600 nested levels, and a text
    // whose single value already fills the byte limit, so that the key and the braces exceed it.
    for (const std::string& text : {std::string("[1, 2]"), std::string("{"), deep, huge}) {
        UIManager::UIConfig.clear();
        assets.texts[UIManager::kConfigPath] = text;
        // The message shows the first ten characters, since the last text is as long as the limit
        // itself.
        EXPECT_THROW(UIManager::RegisterUIPath(), std::runtime_error) << text.substr(0, 10);
    }
    // With no text at all the registration fails in the same way.
    assets.texts.clear();
    EXPECT_THROW(UIManager::RegisterUIPath(), std::runtime_error);
}

TEST_F(UIManagerRegisterTest, PrintAllUIsWritesABannerALinePerNameAndAClosingBanner) {
    AddWindow("Shop");
    Open("Shop");
    capture->Clear();
    UIManager::printAllUIs();
    // The listing goes out at error level: a banner, one line for Shop and a closing banner, so
    // the name stands at index 1. The capture is cleared after the open to keep its messages out
    // of the count.
    const auto lines = capture->Lines(engine::LogType::Error);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("Shop"), std::string::npos);
}

TEST_F(UIManagerRegisterTest, TheHookOpensThroughTheManager) {
    AddWindow("NetLoading");
    UIManagerHook::OpenUIAsyn("NetLoading");
    // No frame is run, so the hook's call must reach the manager directly and the fixture's
    // default facade must complete at once.
    EXPECT_NE(UIManager::GetOpenUI("NetLoading"), nullptr);
}

}  // namespace
}  // namespace framework::testing
