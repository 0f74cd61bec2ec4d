/*
 * Injects clicks, moves and drags into a simulated screen and checks which objects hear them
 * through UIEventListener, EventForward and BGPassEvent. Results come from the static click log of
 * ClickRecorder or from local logs filled by subscribed lambdas; as the click log is shared, a
 * loop over cases has to empty it each time. Clicks passed through a layer arrive after a delay,
 * carried by the host installed in RoutineHostHook, so those tests tick the engine before they
 * look. The last test checks the host slot by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hooks/RoutineHostHook.h"
#include "framework/tests/PointerFixture.h"
#include "framework/ui/BGPassEvent.h"
#include "framework/ui/EventForward.h"
#include "framework/ui/UIEventListener.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/ui/ScrollRect.h"

namespace {

using namespace engine;
using framework::BGPassEvent;
using framework::EventForward;
using framework::RoutineHostHook;
using framework::UIEventListener;
using framework::testing::ClickRecorder;
using Names = std::vector<std::string>;

// Stands in for the persistent object that runs routines outliving windows.
class Host : public MonoBehaviour {
    ENGINE_COMPONENT(Host, "Host")
};

// Adds a routine host to the pointer screen, so that work begun by a click can outlive the object
// that was clicked.
class PointerListenersTest : public framework::testing::PointerFixture {
protected:
    void SetUp() override {
        PointerFixture::SetUp();
        GameObject* hostObj = GameObject::Create("host");
        DontDestroyOnLoad(hostObj);
        host_ = hostObj->AddComponent<Host>();
        RoutineHostHook::Install(host_);
    }

    // A list view with its content and two cells; the cells are in front of the list.
    struct List {
        ScrollRect* scroll;
        RectTransform* content;
        GameObject* cell;
    };
    // The content is 1200 high in a view of 600, which leaves 300 units of travel each way from
    // the centre, enough for a drag of 200. The cells are children of the content, so a press at
    // the centre hits "cell" and not the view.
    List MakeList() {
        GameObject* view = Box("list", 0, 0, 400, 600);
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* content = CreateUIObject("content", view->transform());
        auto* crt = content->GetComponent<RectTransform>();
        crt->set_sizeDelta({400, 1200});
        scroll->set_content(crt);
        GameObject* cell = Box("cell", 0, 0, 400, 100, content->transform());
        Box("cell2", 0, -100, 400, 100, content->transform());
        return {scroll, crt, cell};
    }

    Host* host_ = nullptr;
};

TEST_F(PointerListenersTest, ClickPressAndReleaseReachTheirListsWithTheListenersObject) {
    GameObject* cell = Box("cell", 0, 0);
    UIEventListener* listener = UIEventListener::Get(cell);
    EXPECT_EQ(UIEventListener::Get(cell), listener);  // one per object
    EXPECT_EQ(UIEventListener::Get(nullptr), nullptr);
    Names log;
    auto note = [&log](const char* what) {
        return [&log, what](GameObject* go, PointerEventData&) { log.push_back(go->name() + "." + what); };
    };
    listener->OnClick.Subscribe(note("click"));
    listener->PointerDown.Subscribe(note("down"));
    const int up = listener->PointerUp.Subscribe(note("up"));
    listener->PointerExit.Subscribe(note("exit"));

    // One injected click yields down, up and click in this order. The exit subscription stays
    // silent.
    events_->InjectClick(Screen(0, 0));
    EXPECT_EQ(log, (Names{"cell.down", "cell.up", "cell.click"}));

    // Leaving the object is not answered; a direct call is.
    log.clear();
    // Subscribe returned the number that Unsubscribe needs. Only the up entry goes away; down and
    // click are still logged below.
    listener->PointerUp.Unsubscribe(up);
    events_->InjectPointerMove(Screen(0, 0));
    // The box reaches 50 units from the centre, so (500, 300) is well outside and the pointer
    // really leaves it.
    events_->InjectPointerMove(Screen(500, 300));
    events_->InjectClick(Screen(0, 0));
    EXPECT_EQ(log, (Names{"cell.down", "cell.click"}));
    PointerEventData data;
    listener->OnPointerExit(data);
    EXPECT_EQ(log.back(), "cell.exit");
}

TEST_F(PointerListenersTest, DragOnACellCallsItsListsAndScrollsTheList) {
    struct Case {
        const char* name;
        bool scrollSet;
        float contentMoved;  // canvas units, up
    } cases[] = {{"Scroll set", true, 200}, {"no Scroll", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List list = MakeList();
        UIEventListener* listener = UIEventListener::Get(list.cell);
        // The listener takes the drag events on the cell, so the list behind moves only if it is
        // handed on to through Scroll. One canvas unit is one pixel here, hence 200 pixels up give
        // 200 units.
        if (c.scrollSet) listener->Scroll = list.scroll;
        Names log;
        listener->OnBegin.Subscribe([&](GameObject*, PointerEventData&) { log.push_back("begin"); });
        listener->OnMove.Subscribe([&](GameObject*, PointerEventData&) { log.push_back("move"); });
        listener->OnEnd.Subscribe([&](GameObject*, PointerEventData&) { log.push_back("end"); });

        // The 200 pixels are covered in four steps, which show up as the four "move" entries.
        events_->InjectDrag(Screen(0, 0), Screen(0, 200), 4);
        // The first move passes the drag threshold: begin and move come with it.
        EXPECT_EQ(log, (Names{"begin", "move", "move", "move", "move", "end"}));
        EXPECT_NEAR(list.content->anchoredPosition().y, c.contentMoved, 0.01f);
        EXPECT_FALSE(list.scroll->dragging());
        // Destroying the view takes the content and cells along, so the next case starts without a
        // second list at the same place.
        DestroyImmediate(list.scroll->gameObject());
    }
}

TEST_F(PointerListenersTest, AListenerDestroyedByItsOwnDragCallbackStillHandsTheDragOn) {
    List list = MakeList();
    UIEventListener* listener = UIEventListener::Get(list.cell);
    listener->Scroll = list.scroll;
    // The callback destroys the cell, and the listener with it, in the middle of the listener's
    // own begin-drag call. The list must still start dragging, so handing the drag on cannot
    // depend on anything that dies with the listener.
    listener->OnBegin.Subscribe([](GameObject* go, PointerEventData&) { DestroyImmediate(go); });
    events_->InjectPointerDown(Screen(0, 0));
    events_->InjectPointerMove(Screen(0, 50));
    EXPECT_TRUE(list.scroll->dragging());
    // Ends the drag although the object that was pressed no longer exists. Nothing is asserted
    // afterwards; getting through the call is the check.
    events_->InjectPointerUp(Screen(0, 50));
}

TEST_F(PointerListenersTest, ForwardCallsSuccessOnlyWhenTheTargetItselfTookTheClick) {
    // HandlerOnParentOnly tells a click sent to the target alone from one that bubbles up: the
    // parent has a recorder, yet the log must stay empty and the success action must not run.
    enum class Target { WithHandler, HandlerOnParentOnly, NoHandler, Missing, Destroyed };
    struct Case {
        const char* name;
        Target target;
        Names clicks;
        int successes;
    } cases[] = {
        {"target with a click handler", Target::WithHandler, {"target"}, 1},
        {"handler on the parent only", Target::HandlerOnParentOnly, {}, 0},
        {"target without handler", Target::NoHandler, {}, 0},
        {"no target", Target::Missing, {}, 0},
        {"target destroyed", Target::Destroyed, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRecorder::Log().clear();
        GameObject* parent = Box("parent", 600, 0);
        GameObject* target = Box("target", 0, 0, 100, 100, parent->transform());
        if (c.target == Target::WithHandler) target->AddComponent<ClickRecorder>();
        if (c.target == Target::HandlerOnParentOnly) parent->AddComponent<ClickRecorder>();
        GameObject* button = Box("button", -600, 0);
        int successes = 0;
        EventForward* forward = EventForward::Bind(button, c.target == Target::Missing ? nullptr : target, [&] { ++successes; });
        // Binding again returns the same component instead of adding another. The arguments are
        // that component's own current target and action, so both must survive being assigned to
        // themselves; the success count below depends on it.
        EXPECT_EQ(EventForward::Bind(button, forward->Target.get(), forward->SuccessAction), forward);
        // Destroyed only after binding, so that the forwarder is left holding a reference to an
        // object that is gone.
        if (c.target == Target::Destroyed) DestroyImmediate(target);

        // The button is 1200 units away from the target, so whatever the target logs was forwarded
        // and not hit directly.
        events_->InjectClick(Screen(-600, 0));
        EXPECT_EQ(ClickRecorder::Log(), c.clicks);
        EXPECT_EQ(successes, c.successes);
        DestroyImmediate(parent);
        DestroyImmediate(button);
    }
}

TEST_F(PointerListenersTest, ForwardsThatComeBackToThemselvesStop) {
    GameObject* a = Box("a", -300, 0);
    GameObject* b = Box("b", 300, 0);
    b->AddComponent<ClickRecorder>();
    int successes = 0;
    EventForward::Bind(a, b, [&] { ++successes; });
    EventForward::Bind(b, a, nullptr);  // b forwards back to a
    GameObject* self = Box("self", 0, 300);
    EventForward::Bind(self, self, nullptr);

    // The click goes from a to b, where the recorder logs "b", and b forwards it to a again. There
    // it must stop: a second round would log "b" twice and raise the count above 1.
    events_->InjectClick(Screen(-300, 0));
    EXPECT_EQ(ClickRecorder::Log(), (Names{"b"}));
    EXPECT_EQ(successes, 1);
    events_->InjectClick(Screen(0, 300));  // returns instead of recursing
}

TEST_F(PointerListenersTest, ForwardedClickDestroyingTheForwarderStillCallsSuccess) {
    GameObject* button = Box("button", 0, 0);
    GameObject* target = Box("target", 300, 0);
    target->AddComponent<ClickRecorder>();
    // Runs inside the forwarded click and destroys the button, together with the EventForward
    // whose call is still in progress. The success action must remain callable after the component
    // that held it is gone.
    class Destroyer : public MonoBehaviour, public IPointerClickHandler {
    public:
        Ref<GameObject> victim;
        void OnPointerClick(PointerEventData&) override { DestroyImmediate(victim.get()); }
    };
    target->AddComponent<Destroyer>()->victim = button;
    int successes = 0;
    EventForward::Bind(button, target, [&] { ++successes; });
    // Turns false when the button is destroyed, which proves that success was called in spite of
    // the destruction and not because it failed to happen.
    const Ref<GameObject> watch(button);
    events_->InjectClick(Screen(0, 0));
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(watch);
}

// ---- pass-through ----

class PassThroughTest : public PointerListenersTest {
protected:
    // Objects behind the layer, back to front, then the layer in front of all of them.
    BGPassEvent* Layer(const Names& behindBackToFront) {
        // Later boxes lie in front, so with {"back", "next"} the object nearest to the layer is
        // "next".
        for (const auto& name : behindBackToFront) Box(name, 0, 0)->AddComponent<ClickRecorder>();
        GameObject* layer = FullScreen("layer");
        layer->AddComponent<ClickRecorder>();
        return layer->AddComponent<BGPassEvent>();
    }
    // Frames until `seconds` of game time have passed.
    static void Wait(float seconds) {
        // Counts game time, so a smaller time scale needs more ticks, and a scale of zero would
        // never finish. The small tolerance keeps rounding from adding a frame: 0.05 s at scale 1
        // is five ticks of 0.01.
        const double until = Time::time() + seconds;
        while (Time::time() < until - 1e-6) Engine::Tick(0.01f);
    }
};

TEST_F(PassThroughTest, TheFirstObjectBehindThatMayTakeItGetsTheClickLater) {
    struct Case {
        const char* name;
        std::string notInclude;
        // With {"target", "close", "ui_btn_touch"} and "close" excluded, the search passes over
        // the two front objects and reaches "target" at the very back.
        Names behindBackToFront;
        Names got;  // after the wait, the layer's own click first
    } cases[] = {
        {"the next object", "", {"back", "next"}, {"layer", "next"}},
        {"\"ui_btn_touch\" is skipped", "", {"target", "ui_btn_touch"}, {"layer", "target"}},
        {"NotIncludeStr is skipped", "close", {"target", "close"}, {"layer", "target"}},
        {"both skipped", "close", {"target", "close", "ui_btn_touch"}, {"layer", "target"}},
        {"only skipped objects", "close", {"close", "ui_btn_touch"}, {"layer"}},
        {"nothing behind", "", {}, {"layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRecorder::Log().clear();
        BGPassEvent* layer = Layer(c.behindBackToFront);
        layer->NotIncludeStr = c.notInclude;
        events_->InjectClick(Screen(0, 0));
        EXPECT_EQ(ClickRecorder::Log(), (Names{"layer"}));
        // The two waits enclose the delay: nothing has arrived after 0.05 s, and the click is
        // there after 0.07 s.
        Wait(0.05f);
        EXPECT_EQ(ClickRecorder::Log(), (Names{"layer"}));
        Wait(0.02f);
        EXPECT_EQ(ClickRecorder::Log(), c.got);
        // A full second more would reveal a click that is passed repeatedly.
        Wait(1);
        EXPECT_EQ(ClickRecorder::Log(), c.got);  // once
        // Removes the first child until none is left. The count is read anew on each round because
        // every DestroyImmediate shortens the list at once.
        for (auto* t = canvas_->transform(); t->childCount() > 0;) DestroyImmediate(t->GetChild(0)->gameObject());
    }
}

TEST_F(PassThroughTest, TheWaitIsInScaledTime) {
    Layer({"target"});
    // At half speed, ten ticks of 0.01 make 0.05 s of game time but 0.1 s unscaled. A wait in
    // unscaled time would already have delivered the click at the first check; four more ticks
    // reach 0.07 s.
    Time::SetTimeScale(0.5f);
    events_->InjectClick(Screen(0, 0));
    for (int i = 0; i < 10; ++i) Engine::Tick(0.01f);  // 0.05 s of game time
    EXPECT_EQ(ClickRecorder::Log(), (Names{"layer"}));
    for (int i = 0; i < 4; ++i) Engine::Tick(0.01f);
    EXPECT_EQ(ClickRecorder::Log(), (Names{"layer", "target"}));
    Time::SetTimeScale(1);
}

TEST_F(PassThroughTest, ThePassedDataIsTheClicksAsItWas) {
    Layer({"target"});
    // Created after the layer and therefore in front of it. It takes the second click, so the
    // layer does not start another pass and the target gets exactly one.
    Box("elsewhere", 500, 0);
    events_->InjectClick(Screen(0, 0));
    events_->InjectClick(Screen(500, 0));  // the system's pointer moves on meanwhile
    Wait(0.07f);
    auto* target = GameObject::Find("target")->GetComponent<ClickRecorder>();
    ASSERT_EQ(target->got.size(), 1u);
    // The position is still the first click's, pixel (960, 540), although the pointer has since
    // moved to x = 1460. The raycast likewise still names the layer that was hit, not the object
    // receiving the click.
    EXPECT_EQ(target->got[0].position, Screen(0, 0));
    EXPECT_EQ(target->got[0].pointerCurrentRaycast.gameObject.get(), GameObject::Find("layer"));
}

TEST_F(PassThroughTest, TheClickArrivesAfterTheLayerDestroyedItself) {
    BGPassEvent* layer = Layer({"target"});
    class CloseOnClick : public MonoBehaviour, public IPointerClickHandler {
    public:
        void OnPointerClick(PointerEventData&) override { DestroyImmediate(gameObject()); }
    };
    // Destroys the layer while its click is being handled. The wait belongs to the host rather
    // than to the layer, so the target is still reached.
    layer->gameObject()->AddComponent<CloseOnClick>();
    const Ref<GameObject> watch(layer->gameObject());
    events_->InjectClick(Screen(0, 0));
    EXPECT_FALSE(watch);
    Wait(0.07f);
    EXPECT_EQ(ClickRecorder::Log(), (Names{"layer", "target"}));
}

TEST_F(PassThroughTest, ALayerOnAParentOfTheHitDoesNotPassToItself) {
    GameObject* target = Box("target", 0, 0);
    target->AddComponent<ClickRecorder>();
    GameObject* layer = FullScreen("layer");
    layer->AddComponent<ClickRecorder>();
    layer->AddComponent<BGPassEvent>();
    // The hits from front to back are "shade", "layer" and "target". The click on the shade is
    // handled by its parent, and the search must skip the layer itself, or it would pass the click
    // to itself again and again.
    Box("shade", 0, 0, kWidth, kHeight, layer->transform());  // the layer's own graphic in front
    events_->InjectClick(Screen(0, 0));
    Wait(0.5f);
    EXPECT_EQ(ClickRecorder::Log(), (Names{"layer", "target"}));
}

TEST_F(PassThroughTest, ATargetDestroyedDuringTheWaitGetsNothing) {
    Layer({"target"});
    Debug::Capture capture;
    events_->InjectClick(Screen(0, 0));
    // Still within the delay, so the target has been chosen but not yet clicked when it is
    // destroyed. The pass must then end without a log message.
    Wait(0.03f);
    DestroyImmediate(GameObject::Find("target"));
    Wait(0.1f);
    EXPECT_EQ(ClickRecorder::Log(), (Names{"layer"}));
    EXPECT_EQ(capture.Count(LogType::Error), 0u);
    EXPECT_EQ(capture.Count(LogType::Warning), 0u);
}

TEST_F(PassThroughTest, WithoutAHostNothingIsPassedAndThatIsSaidOnce) {
    Layer({"target"});
    struct Case {
        const char* name;
        bool destroyBeforeClick;  // else during the wait
    } cases[] = {{"host destroyed before the click", true}, {"host destroyed during the wait", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRecorder::Log().clear();
        // This host takes the slot from the fixture's, and destroying it leaves the slot empty
        // without a call to Uninstall. The layer and target are shared by both cases.
        GameObject* hostObj = GameObject::Create("host");
        RoutineHostHook::Install(hostObj->AddComponent<Host>());
        Debug::Capture capture;
        if (c.destroyBeforeClick) DestroyImmediate(hostObj);
        // Two clicks show that the warning is not repeated: with the host already gone, both fail
        // to pass but only one warning appears. If the host dies during the wait, both passes
        // simply end with it, without a warning.
        events_->InjectClick(Screen(0, 0));
        events_->InjectClick(Screen(0, 0));
        if (!c.destroyBeforeClick) DestroyImmediate(hostObj);
        EXPECT_EQ(RoutineHostHook::Host(), nullptr);
        Wait(0.2f);
        EXPECT_EQ(ClickRecorder::Log(), (Names{"layer", "layer"}));
        EXPECT_EQ(capture.Count(LogType::Warning), c.destroyBeforeClick ? 1u : 0u);
    }
    // A host again: clicks pass again.
    RoutineHostHook::Install(host_);
    // The fixture's host was only displaced, never destroyed, so it can be installed again.
    ClickRecorder::Log().clear();
    events_->InjectClick(Screen(0, 0));
    Wait(0.07f);
    EXPECT_EQ(ClickRecorder::Log(), (Names{"layer", "target"}));
}

class RoutineHostHookTest : public engine::testing::EngineTest {};

TEST_F(RoutineHostHookTest, UninstallLeavesAnotherHostInPlace) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* ha = a->AddComponent<Host>();
    auto* hb = b->AddComponent<Host>();
    RoutineHostHook::Install(ha);
    RoutineHostHook::Install(hb);
    RoutineHostHook::Uninstall(ha);  // an old host dying after a newer one took the slot
    EXPECT_EQ(RoutineHostHook::Host(), hb);
    RoutineHostHook::Uninstall(hb);
    EXPECT_EQ(RoutineHostHook::Host(), nullptr);
    RoutineHostHook::Install(ha);
    // Resetting the engine empties the slot as well, so no host carries over into what runs next.
    engine::Engine::Reset();
    EXPECT_EQ(RoutineHostHook::Host(), nullptr);
}

}  // namespace
