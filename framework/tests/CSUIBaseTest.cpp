// Compiled windows: the named node table, click actions, window timers, the component cache,
// the dialog animations and the clean-up at destruction.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/Notification.h"
#include "framework/timers/Timer.h"
#include "framework/windows/ButtonListener.h"
#include "framework/windows/CSUIBase.h"
#include "framework/windows/UIDialogAni.h"
#include "framework/windows/UIManager.h"
#include "framework/windows/UIObjects.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using framework::CSUIBase;
using framework::Notification;
using framework::UI_ANI_TYPE;
using framework::UIDialogAniEvents;
using framework::UIObjects;

// Records what happened, in order, into a shared log.
class Dialog : public CSUIBase {
public:
    // Not owned: the log must outlive the window, whose steps may still write to it. While it is
    // null the steps record nothing.
    std::vector<std::string>* log = nullptr;
    void OpenAniEnd() override {
        if (log) log->push_back("OpenAniEnd");
    }
    void CloseAniEnd() override {
        if (log) log->push_back("CloseAniEnd");
    }
};

// Window callbacks and bus events are written to the same log_, so one comparison checks both what
// happened and whether the event came before the callback.
class CSUIBaseTest : public engine::testing::EngineTest {
protected:
    // An inactive window object with named nodes (name -> child object of that name).
    engine::GameObject* MakeWindow(const std::string& name, const std::vector<std::string>& nodes,
                                   const std::vector<std::string>& names) {
        auto* go = engine::GameObject::Create(name);
        // Kept inactive so that the caller can add the window component and set its fields first;
        // the caller's SetActive(true) then starts the window with everything in place.
        go->SetActive(false);
        auto* objects = go->AddComponent<UIObjects>();
        // Objects and names are matched by position: the first name belongs to the first node.
        // Nodes beyond the end of the name list stay unnamed.
        for (const auto& n : nodes)
            objects->ObjectList.emplace_back(engine::GameObject::Create(n, go->transform()));
        objects->NameList = names;
        return go;
    }

    // An inactive dialog whose animation ends and events go into log_ ("<event>:<window name>").
    engine::GameObject* MakeDialog(const std::string& name, UI_ANI_TYPE type) {
        // Registers once per test even if several dialogs are made. A second registration would
        // write every event twice into log_ and break the exact comparisons.
        if (!listening_) ListenAnimationEvents(log_);
        listening_ = true;
        auto* go = MakeWindow(name, {}, {});
        auto* w = go->AddComponent<Dialog>();
        w->log = &log_;
        w->AniType = type;
        return go;
    }
    std::vector<std::string> log_;
    bool listening_ = false;

    // Listens to both animation events, logging "<event>:<window name>".
    void ListenAnimationEvents(std::vector<std::string>& log) {
        // The address of the log serves as the owner of both registrations.
        for (const char* e : {UIDialogAniEvents::EVENT_DIALOG_OPEN_ANI_END, UIDialogAniEvents::EVENT_DIALOG_CLOSE_ANI_END})
            Notification::Listen(e, framework::Callback::Anonymous([&log, e](const engine::Args& a) {
                                     // The first argument of both events is the window's name. An
                                     // event without arguments is logged with nothing after the
                                     // colon.
                                     log.push_back(std::string(e) + ":" + (a.empty() ? "" : a[0].ToString()));
                                 }),
                                 &log);
    }
};

TEST_F(CSUIBaseTest, NamedNodesComeFromUIObjectsAndADuplicateNameFailsTheCreation) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        size_t nodes;  // named nodes after creation
        bool error;
    };
    const Case cases[] = {
        {"distinct names", {"title", "ok"}, 2, false},
        {"fewer names than nodes", {"title"}, 1, false},
        {"a name used twice", {"ok", "ok"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each case, so an error logged by one case cannot satisfy the check of
        // another.
        engine::Debug::Capture capture;
        auto* go = MakeWindow("W", {"Title", "Ok"}, c.names);
        auto* w = go->AddComponent<CSUIBase>();
        go->SetActive(true);
        // For the names ok, ok the table ends with one entry and an error is logged. The window
        // component itself still exists and can be asked for its count.
        EXPECT_EQ(w->namedNodeCount(), c.nodes);
        EXPECT_EQ(capture.Contains(engine::LogType::Error, "used twice"), c.error);
    }
}

TEST_F(CSUIBaseTest, IndexerAndShowHideNode) {
    auto* go = MakeWindow("W", {"Title"}, {"title"});
    auto* w = go->AddComponent<CSUIBase>();
    go->SetActive(true);
    // The indexer returns the node object itself, so its own active flag shows directly what
    // HideNode and ShowNode did.
    engine::GameObject* title = (*w)["title"];
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->name(), "Title");
    EXPECT_EQ((*w)["Title"], nullptr);  // by the listed name only
    w->HideNode("title");
    EXPECT_FALSE(title->activeSelf());
    w->ShowNode("title");
    EXPECT_TRUE(title->activeSelf());
    w->HideNode("absent");  // nothing to do
}

TEST_F(CSUIBaseTest, BtnOnClickRecordsOneActionPerNameAndBtnOffClickRemovesIt) {
    auto* go = MakeWindow("W", {"Ok", "Title"}, {"ok", "title"});
    auto* button = go->transform()->Find("Ok")->gameObject()->AddComponent<engine::Button>();
    auto* w = go->AddComponent<CSUIBase>();
    go->SetActive(true);
    int clicks = 0;
    w->BtnOnClick("ok", [&] { ++clicks; });
    // The refused registration must leave the first action untouched. One click then gives 1; had
    // the second action been added or put in its place, the sum would be 11 or 10.
    EXPECT_THROW(w->BtnOnClick("ok", [&] { clicks += 10; }), std::invalid_argument);
    // A node without a button and a name that is not listed raise the same exception type.
    EXPECT_THROW(w->BtnOnClick("title", [] {}), std::out_of_range);  // no button there
    EXPECT_THROW(w->BtnOnClick("absent", [] {}), std::out_of_range);
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    w->BtnOffClick("ok");
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    // The listener is taken off the button as well, not only out of the window's own record.
    EXPECT_EQ(button->onClick.GetListenerCount(), 0u);
    w->BtnOnClick("ok", [&] { ++clicks; });  // the name is free again
    EXPECT_EQ(w->clickActionCount(), 1u);
}

TEST_F(CSUIBaseTest, AddButtonListenerWiresTheNodesButtonAddingOneWhenMissing) {
    struct Case {
        const char* what;
        bool hasButton;
    };
    const Case cases[] = {{"a node with a button", true}, {"a node without one", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases click with no time passing between them. Without the reset the second click
        // would fall inside the 0.2 s debounce interval of the first and be ignored.
        framework::ButtonListener::Reset();
        auto* go = MakeWindow("W", {"Ok"}, {"ok"});
        auto* node = go->transform()->Find("Ok")->gameObject();
        // This listener fails the test if it ever runs, which proves that AddButtonListener
        // replaces existing listeners and does not add to them.
        if (c.hasButton) node->AddComponent<engine::Button>()->onClick.AddListener([] { FAIL() << "not replaced"; });
        auto* w = go->AddComponent<CSUIBase>();
        go->SetActive(true);
        int clicks = 0;
        w->AddButtonListener(node, [&] { ++clicks; });
        auto* button = node->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->onClick.GetListenerCount(), 1u);
        button->onClick.Invoke();
        EXPECT_EQ(clicks, 1);
        w->AddButtonListener(nullptr, [&] { ++clicks; });  // nothing to wire
    }
}

TEST_F(CSUIBaseTest, TimersThatEndedBeforeTheWindowAreNotDestroyedAgain) {
    auto* go = MakeWindow("W", {}, {});
    auto* w = go->AddComponent<CSUIBase>();
    go->SetActive(true);
    int fired = 0;
    for (int i = 0; i < 3; ++i) w->CreateTimer(0.1f, 1, [&] { ++fired; });  // one call each
    auto byHand = w->CreateTimer(0.1f, 0, [&] { fired += 100; });
    framework::Timer::DestroyTimer(byHand);
    // Ten ticks of 0.02 s make 0.2 s, well past the 0.1 s of the timers. The sum of exactly 3 also
    // shows that the timer destroyed by hand never ran, since it would have added 100.
    for (int i = 0; i < 10; ++i) {
        engine::Engine::Tick(0.02f);
        framework::Timer::Update();
    }
    ASSERT_EQ(fired, 3);
    w->CreateTimer(5, 0, [] {});
    // Five timers were created in all: three have run out, one was destroyed by hand, and the last
    // one is left.
    EXPECT_EQ(w->timerCount(), 1u);  // only the running one is kept
    // Capturing starts only now, so it sees what the window's destruction logs. A clean-up that
    // went for the finished timers again would show up as a warning.
    engine::Debug::Capture capture;
    engine::Destroy(go);
    Frames(1);
    EXPECT_EQ(capture.Count(engine::LogType::Warning), 0u);
    EXPECT_FALSE(framework::Timer::GetIsExistTimer("W"));
}

TEST_F(CSUIBaseTest, GetUIComponentCachesUnderNameAndTypeIncludingAMiss) {
    auto* go = MakeWindow("W", {"Ok"}, {"ok"});
    auto* okNode = go->transform()->Find("Ok")->gameObject();
    auto* button = okNode->AddComponent<engine::Button>();
    auto* w = go->AddComponent<CSUIBase>();
    go->SetActive(true);
    EXPECT_EQ(w->GetUIComponent<engine::Button>("ok"), button);
    EXPECT_EQ(w->GetUIComponent<engine::Text>("ok"), nullptr);
    // One entry for the button found and one for the text that was not: the same node name with
    // another type is a separate key.
    EXPECT_EQ(w->cachedComponentCount(), 2u);
    // The miss is cached: a component added later is not seen through the cache.
    okNode->AddComponent<engine::Text>();
    EXPECT_EQ(w->GetUIComponent<engine::Text>("ok"), nullptr);
    EXPECT_EQ(w->GetUIComponent<engine::Button>("ok"), button);
    EXPECT_EQ(w->cachedComponentCount(), 2u);
    // A missing component gives null, but a missing node name raises.
    EXPECT_THROW(w->GetUIComponent<engine::Button>("absent"), std::out_of_range);
}

TEST_F(CSUIBaseTest, ScaleAniAnnouncesTheOpenAQuarterSecondAfterActivationThenCallsOpenAniEnd) {
    // The (Clone) suffix is left out of the announced name, so listeners get Notice for an
    // instantiated copy too.
    auto* go = MakeDialog("Notice(Clone)", UI_ANI_TYPE::ScaleAni);
    auto& log = log_;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    // Fifteen frames of 0.01 s reach 0.15 s, where the scale peaks at 1.05. Nine more reach 0.24
    // s, just short of the 0.25 s end, and the last two reach 0.26 s, by which time the event and
    // then the callback have come.
    Frames(15, 0.01f);  // the top of the pop
    EXPECT_NEAR(go->transform()->localScale().x, 1.05f, 1e-4f);
    Frames(9, 0.01f);  // 0.24 s
    EXPECT_TRUE(log.empty());
    Frames(2, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"EVENT_DIALOG_OPEN_ANI_END:Notice", "OpenAniEnd"}));
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f);
}

TEST_F(CSUIBaseTest, TheAnimationFollowsTheWindowWhenItGetsAUiTransformMeanwhile) {
    // The manager's layout may give a window a RectTransform after its open animation started.
    auto* go = MakeDialog("Notice", UI_ANI_TYPE::ScaleAni);
    auto& log = log_;
    go->SetActive(true);
    Frames(5, 0.01f);
    // The object answers with a different transform from here on. An animation still holding the
    // one it started with would leave the new scale alone, so the final check reads the scale
    // through the object again.
    go->AddComponent<engine::RectTransform>();
    ASSERT_NE(dynamic_cast<engine::RectTransform*>(go->transform()), nullptr);
    // Together with the five frames before, this makes 0.35 s, enough for the 0.25 s animation to
    // end.
    Frames(30, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"EVENT_DIALOG_OPEN_ANI_END:Notice", "OpenAniEnd"}));
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f);
}

TEST_F(CSUIBaseTest, CloseAnimationRunsOnTheHiddenWindowAndAnnouncesItsEnd) {
    auto* go = MakeDialog("Notice", UI_ANI_TYPE::ScaleAni);
    auto& log = log_;
    go->SetActive(true);
    Frames(30, 0.01f);
    log.clear();
    // Deactivating is what starts the close animation, so it has to advance while the window is
    // not active.
    go->SetActive(false);
    // After 0.26 s nothing has been announced and after 0.28 s everything has, so the close takes
    // slightly longer than the open. The scale ends at 0 and not at 1.
    Frames(26, 0.01f);
    EXPECT_TRUE(log.empty());
    Frames(2, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"EVENT_DIALOG_CLOSE_ANI_END:Notice", "CloseAniEnd"}));
    EXPECT_NEAR(go->transform()->localScale().x, 0.0f, 1e-4f);
}

TEST_F(CSUIBaseTest, NoAnimationCallsBackAtOnceWithoutAnEvent) {
    auto* go = MakeDialog("Plain", UI_ANI_TYPE::NONE);
    auto& log = log_;
    go->SetActive(true);
    // No frame has run yet: without an animation the callback comes from within SetActive(true).
    EXPECT_EQ(log, std::vector<std::string>{"OpenAniEnd"});
    go->SetActive(false);
    // The 0.4 s would give an event sent late the time to appear in the log.
    Frames(40, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"OpenAniEnd", "CloseAniEnd"}));
}

TEST_F(CSUIBaseTest, ReopeningRestartsTheAnimationSoOnlyTheLastOneIsAnnounced) {
    auto* go = MakeDialog("Notice", UI_ANI_TYPE::ScaleAni);
    auto& log = log_;
    go->SetActive(true);
    // The first open is stopped 0.1 s in, before its end. The 0.4 s after the reopening would let
    // all three animations finish, so a survivor would add a second open or a close to the log.
    Frames(10, 0.01f);
    go->SetActive(false);  // the close replaces the open under the same tag
    go->SetActive(true);   // and the new open replaces the close
    Frames(40, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"EVENT_DIALOG_OPEN_ANI_END:Notice", "OpenAniEnd"}));
}

TEST_F(CSUIBaseTest, AWindowDestroyedByItsAnimationEventGetsNoEndStep) {
    struct Case {
        const char* what;
        const char* event;
        bool closeFirst;
    };
    const Case cases[] = {
        {"open", UIDialogAniEvents::EVENT_DIALOG_OPEN_ANI_END, false},
        {"close", UIDialogAniEvents::EVENT_DIALOG_CLOSE_ANI_END, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        auto* go = MakeDialog("Notice", UI_ANI_TYPE::ScaleAni);
        go->SetActive(true);
        if (c.closeFirst) {
            Frames(30, 0.01f);
            go->SetActive(false);
            // Drops the entries of the finished opening, so only the close is compared below.
            log_.clear();
        }
        // The reference turns false once the object is destroyed, which lets the test ask about
        // the window without touching a dead pointer.
        engine::Ref<engine::GameObject> victim(go);
        Notification::Listen(c.event, framework::Callback::Anonymous([victim](const engine::Args&) {
                                 // The window goes at once, inside its own announcement. The
                                 // animation must notice this before it calls the end step,
                                 // otherwise it would call into a destroyed component.
                                 engine::DestroyImmediate(victim.get());
                             }),
                             &victim);
        Frames(30, 0.01f);
        EXPECT_FALSE(victim);
        // The event alone is logged: neither OpenAniEnd nor CloseAniEnd followed it.
        EXPECT_EQ(log_, std::vector<std::string>{std::string(c.event) + ":Notice"});
        // The owner key is the address of a local that ends with this pass, so the listener is
        // removed while the key is still valid.
        Notification::RemoveAll(&victim);
    }
}

TEST_F(CSUIBaseTest, DestructionRemovesClickActionsTimersAndBusRegistrations) {
    // The button lives outside the window, so only the window's clean-up can take its action off.
    auto* outside = engine::GameObject::Create("SharedButton");
    auto* button = outside->AddComponent<engine::Button>();
    auto* go = MakeWindow("W", {}, {});
    // A named node need not be a child of the window. This one survives the window, so what is
    // left on its button can be inspected.
    go->GetComponent<UIObjects>()->ObjectList.emplace_back(outside);
    go->GetComponent<UIObjects>()->NameList = {"shared"};
    std::vector<std::string> log;
    auto* w = go->AddComponent<Dialog>();
    w->log = &log;
    w->AniType = UI_ANI_TYPE::ScaleAni;
    go->SetActive(true);

    int clicks = 0, fired = 0, heard = 0;
    w->BtnOnClick("shared", [&] { ++clicks; });
    // Compared with the count before and not with zero, so timers that exist for other reasons do
    // not matter.
    const size_t timersBefore = framework::Timer::Count();
    w->CreateTimer(0.5f, 0, [&] { ++fired; });
    EXPECT_EQ(framework::Timer::Count(), timersBefore + 1);
    EXPECT_TRUE(framework::Timer::GetIsExistTimer("W"));  // named after the window
    // Registered with the window as owner, which is the key its clean-up uses to find the
    // registration.
    Notification::Listen("SOME_EVENT", framework::Callback::Anonymous([&](const engine::Args&) { ++heard; }), w);

    engine::Destroy(go);
    Frames(1);
    EXPECT_EQ(button->onClick.GetListenerCount(), 0u);
    button->onClick.Invoke();
    EXPECT_EQ(framework::Timer::Count(), timersBefore);
    // Sixty ticks of 0.02 s make 1.2 s, enough for the 0.5 s timer to fire twice if it were still
    // there.
    for (int i = 0; i < 60; ++i) {
        engine::Engine::Tick(0.02f);
        framework::Timer::Update();
    }
    Notification::Trigger("SOME_EVENT");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(heard, 0);
    // The event has no listener entry left at all, which says more than that the handler stayed
    // silent.
    EXPECT_FALSE(Notification::HasEvent("SOME_EVENT"));
    // The running open animation died with the window: no announcement, no callback.
    EXPECT_TRUE(log.empty());
}

TEST_F(CSUIBaseTest, DestroyingTwiceTakesTheWindowOutOfTheManagerOnce) {
    engine::GameObject::Create("UIRoot");
    framework::UIManager::Instance()->Init();
    auto* go = MakeWindow("Shop", {}, {});
    auto* w = go->AddComponent<CSUIBase>();
    w->uiType = framework::UIType::PopUpUI;
    framework::UIManager::ShowUI(w);
    ASSERT_EQ(framework::UIManager::GetOpenUI("Shop"), w);
    std::vector<bool> states;
    // Listening starts after ShowUI, so the list holds only the state changes caused by closing.
    Notification::Listen(framework::Events::EVENT_WINDOW_STATE_CHANGE,
                         framework::Callback::Anonymous([&](const engine::Args& a) { states.push_back(a.at(0).AsBool()); }),
                         &states);
    // Two calls in the same frame and the destruction step that follows give three occasions to
    // leave the manager. Only one may announce it, hence a single false.
    w->DestroyUI();
    w->DestroyUI();
    Frames(1);  // the object goes now, and its destruction step runs
    EXPECT_EQ(states, std::vector<bool>{false});
    EXPECT_EQ(framework::UIManager::GetOpenUI("Shop"), nullptr);
    EXPECT_EQ(framework::UIManager::GetHideUI("Shop"), nullptr);
}

}  // namespace
