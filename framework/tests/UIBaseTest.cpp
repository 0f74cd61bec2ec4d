// The window component: its name, count rule, show/hide/out, preloads, sequences and look-ups.
#include <gtest/gtest.h>

#include "framework/tests/WindowTestKit.h"
#include "framework/utils/Util.h"
#include "framework/windows/UIDepth.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Tween.h"

namespace framework::testing {
namespace {

class UIBaseTest : public WindowTest {
protected:
    // A window on an object of that name, its fields set before it wakes.
    template <class T = UIBase>
    static T* MakeWindow(const std::string& name, UIType type = UIType::NormalUI, UICounts count = UICounts::Default) {
        auto* go = engine::CreateUIObject(name);
        // Adding a component to an active object would wake it at once, before its fields are set.
        // The count rule is worked out on waking, so uiType and uiCountProperty have to be in
        // place by then.
        go->SetActive(false);
        auto* ui = go->AddComponent<T>();
        ui->uiType = type;
        ui->uiCountProperty = count;
        go->SetActive(true);
        return ui;
    }
};

TEST_F(UIBaseTest, TheNameIsTheObjectNameWithoutClone) {
    struct Case {
        const char* objectName;
        const char* name;
    };
    // Repeated marks at the end all go, not just the last one: "Shop(Clone)(Clone)" becomes
    // "Shop".
    const Case cases[] = {{"Shop", "Shop"}, {"Shop(Clone)", "Shop"}, {"Shop(Clone)(Clone)", "Shop"}, {"(Clone)", ""}};
    for (const Case& c : cases) {
        UIBase* ui = MakeWindow(c.objectName);
        EXPECT_EQ(ui->UIName(), c.name) << c.objectName;
        // The window's name is fixed by now, so a later change of the object's name reaches
        // neither UIName nor UniqueId.
        ui->gameObject()->SetName("Renamed");
        EXPECT_EQ(ui->UIName(), c.name) << "the first name is kept";
        // The object's instance id tells windows of the same name apart.
        EXPECT_EQ(ui->UniqueId(), std::string(c.name) + "@" + std::to_string(ui->gameObject()->GetInstanceID()));
    }
    UIBase* set = MakeWindow("Panel(Clone)");
    set->UIName("Mail");
    EXPECT_EQ(set->UIName(), "Mail");
}

TEST_F(UIBaseTest, TheDefaultCountRuleIsResolvedWhenTheWindowWakes) {
    struct Case {
        UIType type;
        UICounts given, resolved;
    };
    // Default turns into Duplicate for ItemUI and into Unique for the other types listed; a value
    // given explicitly is kept, even when it is not the one Default would give for that type.
    const Case cases[] = {
        {UIType::ItemUI, UICounts::Default, UICounts::Duplicate},  {UIType::NormalUI, UICounts::Default, UICounts::Unique},
        {UIType::PopUpUI, UICounts::Default, UICounts::Unique},    {UIType::SceneBg, UICounts::Default, UICounts::Unique},
        {UIType::ItemUI, UICounts::Unique, UICounts::Unique},      {UIType::NormalUI, UICounts::Duplicate, UICounts::Duplicate},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeWindow("w", c.type, c.given)->uiCountProperty, c.resolved) << int(c.type) << "/" << int(c.given);
}

TEST_F(UIBaseTest, OutThenShowAndHideThenShowRestoreThePosition) {
    UIBase* ui = MakeWindow("Shop");
    ui->transform()->set_localPosition({10, 20, 30});
    // Out leaves the window shown and only moves it far away, after saving where it was.
    ui->Out();
    EXPECT_TRUE(ui->IsShow());
    EXPECT_EQ(ui->transform()->localPosition(), engine::Vector3(9999, 9999, 0));
    ui->Show();
    EXPECT_EQ(ui->transform()->localPosition(), engine::Vector3(10, 20, 30));
    // A position set after the last Out is not saved by Hide: the next Show brings back (10, 20,
    // 30) and not (1, 2, 3).
    ui->transform()->set_localPosition({1, 2, 3});
    ui->Hide();
    EXPECT_FALSE(ui->IsShow());
    ui->Show();  // the position saved by the last Out
    EXPECT_EQ(ui->transform()->localPosition(), engine::Vector3(10, 20, 30));
}

TEST_F(UIBaseTest, ShowingAHideOtherWindowClosesTheOtherHideOtherWindowsOfItsType) {
    for (const char* n : {"A", "B", "C"}) AddWindow(n);
    RecordingWindow* a = Open("A");
    RecordingWindow* b = Open("B");
    a->hideOther = true;
    b->hideOther = false;
    RecordingWindow* c = Open("C");
    c->hideOther = true;
    // C got the flag only after it was open, so it is closed and opened again to be shown with the
    // flag set. A has the flag and is closed; B does not have it and stays.
    UIManager::CloseUI(c);
    Open("C");
    EXPECT_FALSE(a->IsShow());
    EXPECT_TRUE(b->IsShow());
    EXPECT_TRUE(c->IsShow());
}

TEST_F(UIBaseTest, PreloadedObjectsByNameAndTheirDuplicates) {
    auto* go = engine::CreateUIObject("Shop");
    go->SetActive(false);
    auto* ui = go->AddComponent<UIBase>();
    auto* cell = engine::CreateUIObject("Cell");
    auto* icon = engine::GameObject::Create("Icon");
    // The list must be complete before the object wakes, when the names are read. The null entry
    // is skipped.
    ui->preload = {cell, nullptr, icon};
    go->SetActive(true);
    EXPECT_EQ(ui->GetDependObj("Cell"), cell);
    EXPECT_EQ(ui->GetDependObj("Icon"), icon);
    EXPECT_THROW(ui->GetDependObj("Missing"), std::out_of_range);

    auto* dup = engine::CreateUIObject("Dup");
    dup->SetActive(false);
    auto* bad = dup->AddComponent<UIBase>();
    bad->preload = {cell, engine::CreateUIObject("Cell")};
    capture->Clear();
    dup->SetActive(true);  // the engine reports the error of the creation step
    EXPECT_TRUE(capture->Contains(engine::LogType::Error, "two preloaded objects named 'Cell'"));
}

TEST_F(UIBaseTest, InstantiateUIShowsCopiesOfAPreloadedTemplateAndReusesHiddenOnes) {
    auto* cellTemplate = engine::CreateUIObject("Cell");
    cellTemplate->SetActive(false);
    auto* cellUi = cellTemplate->AddComponent<RecordingWindow>();
    cellUi->uiType = UIType::ItemUI;
    std::string error;
    // Parsed data and not a live object, in contrast to the Cell template; InstantiateUI has to
    // serve both kinds.
    auto rowTemplate = engine::Prefab::Parse(WindowTemplate("Row", {.type = "ItemUI"}), "Row", &error);
    ASSERT_TRUE(rowTemplate) << error;

    auto* go = engine::CreateUIObject("List");
    go->SetActive(false);
    auto* list = go->AddComponent<UIBase>();
    list->preload = {cellTemplate, rowTemplate.get()};
    go->SetActive(true);

    UIBase* a = list->InstantiateUI("Cell", "p", false);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->gameObject(), cellTemplate);
    EXPECT_TRUE(a->IsShow());
    EXPECT_EQ(a->gameObject()->name(), "Cell");
    EXPECT_EQ(dynamic_cast<RecordingWindow*>(a)->params, (std::vector<engine::Value>{"p"}));
    UIManager::CloseUI(a);
    // The closed copy was hidden, not destroyed, and is used again. The two Row calls below get
    // different objects because the first is still shown.
    EXPECT_EQ(list->InstantiateUI("Cell", {}, false), a);

    // A data template is made live once, under the window, and woken by nothing.
    UIBase* r1 = list->InstantiateUI("Row", {}, false);
    UIBase* r2 = list->InstantiateUI("Row", {}, false);
    ASSERT_NE(r1, nullptr);
    EXPECT_NE(r1, r2);
    EXPECT_EQ(r1->UIName(), "Row");
    EXPECT_EQ(engine::FindObjectsOfType<RecordingWindow>(true).size(), 5u);  // cell template and copy, row template and two copies
}

TEST_F(UIBaseTest, DestroyingRemovesTheWindowFromTheManagerOnce) {
    AddWindow("Shop");
    RecordingWindow* shop = Open("Shop");
    shop->DestroyUI();
    EXPECT_TRUE(shop->isDestroy);
    // DestroyUI has removed the window already; this second removal must not raise another closed
    // event.
    shop->RemoveFromUIManager();
    Frames(1);
    EXPECT_EQ(stateEvents, (std::vector<std::string>{"shown Shop", "closed Shop"}));
}

TEST_F(UIBaseTest, ASequenceUnderATagReplacesTheOneBeforeAndCleanTweenKillsAll) {
    UIBase* ui = MakeWindow("Shop");
    int completed = 0;
    ui->Sequence("open", false).AppendInterval(1).OnComplete([&] { ++completed; });
    // With true, the sequence already stored under the tag is completed as it is replaced, so its
    // callback raises completed to 1 without a frame.
    ui->Sequence("open", true).AppendInterval(1).OnComplete([&] { ++completed; });
    EXPECT_EQ(completed, 1);  // the first one was completed when replaced
    ui->Sequence("fade", false).AppendInterval(1).OnComplete([&] { ++completed; });
    // These are the second "open" and "fade"; the replaced sequence has left the list.
    EXPECT_EQ(ui->tweenSequenceList.size(), 2u);
    ui->CleanTween(false);
    EXPECT_TRUE(ui->tweenSequenceList.empty());
    Frames(120);
    EXPECT_EQ(completed, 1);  // killed without completing
    ui->Sequence("last", false).AppendInterval(1).OnComplete([&] { ++completed; });
    // Destroying the window must also end its sequences, or the callback would run after the
    // window is gone.
    engine::DestroyImmediate(ui->gameObject());
    Frames(120);
    EXPECT_EQ(completed, 1);
}

TEST_F(UIBaseTest, SeekChildTriesThePathFirstThenSearchesDepthFirst) {
    auto* top = engine::GameObject::Create("top");
    auto* a = engine::GameObject::Create("a", top->transform());
    // This x lies three levels below top and b/x only two, so a search level by level would find
    // the other one first.
    auto* deepX = engine::GameObject::Create("x", engine::GameObject::Create("a1", a->transform())->transform());
    auto* b = engine::GameObject::Create("b", top->transform());
    auto* bx = engine::GameObject::Create("x", b->transform());
    auto* directY = engine::GameObject::Create("y", top->transform());
    EXPECT_EQ(UIBase::SeekChild("x", top->transform()), deepX->transform());  // a's branch comes first
    EXPECT_EQ(UIBase::SeekChild("b/x", top->transform()), bx->transform());
    EXPECT_EQ(UIBase::SeekChild("y", top->transform()), directY->transform());
    EXPECT_EQ(UIBase::SeekChild("none", top->transform()), nullptr);
    EXPECT_EQ(UIBase::SeekChild("x", nullptr), nullptr);
}

TEST_F(UIBaseTest, RefreshUIDepthOrdersACellWithTheWindowAbove) {
    AddWindow("Pop", {.type = "PopUpUI"});
    RecordingWindow* pop = Open("Pop");
    auto* cellObject = engine::CreateUIObject("cell", pop->transform());
    auto* cell = cellObject->AddComponent<UIBase>();
    cell->uiType = UIType::ItemUI;
    auto* r = engine::GameObject::Create("icon", cellObject->transform())->AddComponent<engine::SpriteRenderer>();
    r->sortingOrder = 3;
    const float z = pop->transform()->localPosition().z;
    cell->RefreshUIDepth();
    // The renderer's 3 counts as an offset on the order of the window above: 2000 + 3. The
    // window's z is compared too, since ordering a cell must not move its window.
    EXPECT_EQ(r->sortingOrder, 2003);
    EXPECT_EQ(cellObject->GetComponent<UIDepth>(), nullptr);  // the window's depth was used
    EXPECT_FLOAT_EQ(pop->transform()->localPosition().z, z);
}

TEST_F(UIBaseTest, TemplateFieldsSurviveACopyAndBadValuesAreReported) {
    auto* go = engine::CreateUIObject("Dialog");
    go->SetActive(false);
    auto* ui = go->AddComponent<RecordingWindow>();
    ui->uiType = UIType::SceneBg;
    ui->CameraKey = 12;
    ui->ui_effect = UIEffect::OpacityBg;
    ui->uiCountProperty = UICounts::Duplicate;
    ui->distance = 4;
    ui->offOrder = -6;
    ui->hideOther = true;
    ui->isLiuHaiFit = true;
    // The list refers to the very object that is copied. The copy's entry keeps pointing at the
    // original and is not turned into a reference to the copy.
    ui->preload = {go};
    auto* copy = engine::Instantiate(*go)->GetComponent<RecordingWindow>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->uiType, UIType::SceneBg);
    EXPECT_EQ(copy->CameraKey, 12);
    EXPECT_EQ(copy->ui_effect, UIEffect::OpacityBg);
    EXPECT_EQ(copy->uiCountProperty, UICounts::Duplicate);
    EXPECT_EQ(copy->distance, 4);
    EXPECT_EQ(copy->offOrder, -6);
    EXPECT_TRUE(copy->hideOther);
    EXPECT_TRUE(copy->isLiuHaiFit);
    ASSERT_EQ(copy->preload.size(), 1u);
    EXPECT_EQ(copy->preload[0].get(), go);

    // Numbers are read as well as names; unknown ones are refused with the field named.
    const std::string text = R"({"name": "W", "components": [{"type": "RectTransform"},
        {"type": "UIBase", "fields": {"uiType": 3, "ui_effect": "Sparkle"}}]})";
    std::string error;
    auto prefab = engine::Prefab::Parse(text, "W", &error);
    ASSERT_TRUE(prefab) << error;
    // Parsing accepts the text; the bad value is found only when the fields are read for the copy,
    // so the messages are cleared just before that.
    capture->Clear();
    auto* w = engine::Instantiate(*prefab)->GetComponent<UIBase>();
    ASSERT_NE(w, nullptr);
    // The number 3 gives PopUpUI, while the unknown effect name leaves None.
    EXPECT_EQ(w->uiType, UIType::PopUpUI);
    EXPECT_EQ(w->ui_effect, UIEffect::None);
    EXPECT_TRUE(capture->Contains(engine::LogType::Error, "\"ui_effect\": unknown value"));
}

// The notch shift moves the window's direct children (not the window's own rect, which the
// manager stretches over its canvas after creation). Positions are anchored positions, which a
// change of the window's own size leaves alone.
TEST_F(UIBaseTest, TheNotchFitShiftsTheDirectChildrenAndUndoesItWhenTheNotchIsGone) {
    engine::Screen::SetResolution(2400, 1080);
    engine::Screen::SetSafeArea({40, 0, 2320, 1080});  // dw = 80: shift 80 / 2 + 15 = 55
    auto* go = engine::CreateUIObject("Shop");
    go->SetActive(false);
    // lo and hi are the horizontal anchors: both 0 for left, both 1 for right, 0 to 1 for a child
    // stretched across. The children made here start at x 10 with a width of 200, so the shifts
    // can be read off the results.
    auto child = [&](const char* name, float lo, float hi) {
        auto* c = engine::CreateUIObject(name, go->transform());
        auto* rt = static_cast<engine::RectTransform*>(c->transform());
        rt->set_anchorMin({lo, 0.5f});
        rt->set_anchorMax({hi, 0.5f});
        rt->set_sizeDelta({200, 100});
        rt->set_anchoredPosition({10, 0});
        return rt;
    };
    auto* left = child("left", 0, 0);
    auto* right = child("right", 1, 1);
    auto* wide = child("wide", 0, 1);
    auto* centre = child("centre", 0.5f, 0.5f);
    auto* deep = engine::CreateUIObject("deep", left);  // not a direct child: untouched
    static_cast<engine::RectTransform*>(deep->transform())->set_anchorMin({0, 0});
    static_cast<engine::RectTransform*>(deep->transform())->set_anchorMax({0, 0});
    // Added last, to an object still inactive, so that the children are in place when the window
    // wakes and applies the shift.
    auto* ui = go->AddComponent<UIBase>();
    ui->isLiuHaiFit = true;
    go->SetActive(true);
    static_cast<engine::RectTransform*>(go->transform())->Stretch();  // as the manager places it

    struct Expect {
        engine::RectTransform* rt;
        float x, width;
    };
    auto check = [](const char* when, std::initializer_list<Expect> cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.rt->gameObject()->name());
            EXPECT_EQ(c.rt->anchoredPosition().x, c.x);
            EXPECT_EQ(c.rt->sizeDelta().x, c.width);
        }
    };
    EXPECT_EQ(ui->OldMove, (std::array<int, 2>{55, 1}));
    // Left: 10 + 55 = 65. Right: 10 - 50 = -40. The wide child gives up both, 200 - 55 - 50 = 95,
    // and its position moves by 55 / 2 - 25, in whole numbers 27 - 25 = 2. The centred child
    // stays.
    check("shifted", {{left, 65, 200}, {right, -40, 200}, {wide, 12, 95}, {centre, 10, 200}});
    EXPECT_EQ(static_cast<engine::RectTransform*>(deep->transform())->anchoredPosition().x, 0);

    // Another notch: only the difference is applied; right-anchored children stay where they are.
    engine::Screen::SetResolution(2400, 1000);
    engine::Screen::SetSafeArea({60, 0, 2280, 1000});  // dw = 120: shift 75, delta 20
    // The window picks up the changed screen while a frame runs, so the checks have to wait for
    // one.
    Frames(1);
    EXPECT_EQ(ui->OldMove, (std::array<int, 2>{75, 1}));
    // With the delta of 20, left goes from 65 to 85, and wide loses another 20 in width and moves
    // by 10. The 50 on the right was taken once and is not taken again.
    check("moved on", {{left, 85, 200}, {right, -40, 200}, {wide, 22, 75}, {centre, 10, 200}});

    // A screen without a notch undoes the last shift.
    engine::Screen::SetResolution(2400, 1080);
    engine::Screen::ClearSafeArea();
    Frames(1);
    EXPECT_EQ(ui->OldMove, (std::array<int, 2>{0, 0}));
    // Undoing takes back the full 75 and not just the last 20: left 85 - 75 = 10, wide 75 + 75 +
    // 50 = 200 in width and 22 - (37 - 25) = 10 in position.
    check("undone", {{left, 10, 200}, {right, 10, 200}, {wide, 22 - (75 / 2 - 25), 200}, {centre, 10, 200}});
}

TEST_F(UIBaseTest, TheNotchShiftNeedsAWideScreenWithANotch) {
    struct Case {
        int w, h;
        engine::Rect safe;
        // A screen that does not qualify gives {0, 1}, the same pair that is passed in. For the
        // third row dw is 2000 - 1960 = 40, so the shift is 40 / 2 + 15 = 35. The last row has no
        // height to divide by and must still give an answer.
        std::array<int, 2> result;
    } cases[] = {
        {1920, 1080, {40, 0, 1840, 1080}, {0, 1}},  // ratio 1.777: not wide enough
        {2400, 1080, {0, 0, 2400, 1080}, {0, 1}},   // no notch
        {2000, 1080, {20, 0, 1960, 1080}, {35, 1}},  // ratio 1.85: shift, no right move above 2:1 only
        {1000, 0, {0, 0, 900, 0}, {0, 1}},          // no height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::SetResolution(c.w, c.h);
        engine::Screen::SetSafeArea(c.safe);
        auto* ui = engine::CreateUIObject("W")->AddComponent<UIBase>();
        EXPECT_EQ(Util::liuhaiScaler(ui, 0, 1), c.result);
    }
}

}  // namespace
}  // namespace framework::testing
