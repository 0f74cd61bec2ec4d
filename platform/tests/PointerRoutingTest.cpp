/*
 * Feeds made-up pointer input to an EventSystem and checks which objects are told, and in what
 * order. The fixture builds a canvas with a raycaster on a 1000 x 1000 screen, and Box places
 * images on it at known points. An injected event is matched against those images and routed to
 * handlers, which append to one shared log. That log outlives a test, so SetUp empties it, and
 * tests clear it between phases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"

namespace {

using namespace engine;
using Names = std::vector<std::string>;

// The list is created on first use and shared by the handlers and tests in this file.
Names& Log() {
    static Names log;
    return log;
}

// Records every notification it gets as "<object>.<kind>".
class Recorder : public MonoBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& e) override {
        Note("click");
        // A copy by value, which lets a test look at the event after the system has gone on to
        // others.
        kept.push_back(e);
        // Must stay the last statement. It destroys the object that owns this component, so no
        // member may be touched afterwards; the log entry and the copy are made before it.
        if (destroyOnClick) DestroyImmediate(gameObject());
    }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    std::vector<PointerEventData> kept;
    bool destroyOnClick = false;

private:
    // Takes the name from the live object, so it has to run before the object is destroyed.
    void Note(const char* what) { Log().push_back(gameObject()->name() + "." + what); }
};

// Only clicks.
class ClickOnly : public MonoBehaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { Log().push_back(gameObject()->name() + ".click"); }
};

class PointerRoutingTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log().clear();
        Screen::SetResolution(1000, 1000);
        events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = CreateUIObject("canvas");
        root->AddComponent<Canvas>();
        // The raycaster is what lets pointer positions find the images under this canvas.
        root->AddComponent<GraphicRaycaster>();
        canvas_ = root->transform();
    }
    // An image of size 100 x 100 whose centre is at screen (x, y).
    GameObject* Box(const std::string& name, float x, float y, Transform* parent = nullptr) {
        // Without a parent the box goes directly on the canvas. Later siblings lie in front of
        // earlier ones, so the order of creation decides which of two overlapping boxes is hit.
        GameObject* go = CreateUIObject(name, parent ? parent : canvas_);
        auto* rt = go->GetComponent<RectTransform>();
        rt->set_sizeDelta({100, 100});
        // The position is set in screen terms after parenting, so a child given its parent's x and
        // y covers it exactly. A box at (100, 100) spans 50 to 150 on both axes.
        rt->set_position({x, y, 0});
        go->AddComponent<Image>();
        return go;
    }

    EventSystem* events_ = nullptr;
    Transform* canvas_ = nullptr;
};

TEST_F(PointerRoutingTest, ButtonClicksOnlyWhenPressAndReleaseMeetOnIt) {
    GameObject* a = Box("a", 100, 100);
    Box("b", 300, 100);
    auto* button = a->AddComponent<Button>();
    int clicks = 0;
    int id = button->onClick.AddListener([&] { ++clicks; });
    events_->InjectClick({100, 100});
    EXPECT_EQ(clicks, 1);
    events_->InjectPointerDown({100, 100});
    // The press was on a and the release is on b, so neither the press nor the release alone
    // counts as a click.
    events_->InjectPointerUp({300, 100});  // released elsewhere
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    events_->InjectClick({100, 100});
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    // The button itself is interactable again here; the group on the same object is enough to
    // block it.
    a->AddComponent<CanvasGroup>()->interactable = false;
    events_->InjectClick({100, 100});
    EXPECT_EQ(clicks, 1);
    // The block is lifted before the listener is removed, so the last click shows that the removal
    // worked and not that the button was still blocked.
    a->GetComponent<CanvasGroup>()->interactable = true;
    EXPECT_TRUE(button->onClick.RemoveListener(id));
    events_->InjectClick({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, NotificationsBubbleToTheFirstAncestorWithAHandler) {
    GameObject* parent = Box("parent", 500, 500);
    parent->AddComponent<Recorder>();
    // The child covers its parent and is hit first. It has no handler, so the notifications climb
    // to the parent and appear under the parent's name.
    GameObject* child = Box("child", 500, 500, parent->transform());
    events_->InjectClick({500, 500});
    EXPECT_EQ(Log(), (Names{"parent.enter", "parent.down", "parent.up", "parent.click"}));

    // Targeted execution runs only on the object itself and says whether a handler ran.
    PointerEventData data;
    // Targeted execution doesn't climb: the child has no handler, so the answer is false although
    // its parent has one.
    EXPECT_FALSE(ExecuteEvents::Execute(child, data, ExecuteEvents::pointerClickHandler));
    EXPECT_TRUE(ExecuteEvents::Execute(parent, data, ExecuteEvents::pointerClickHandler));
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(child), parent);
    parent->GetComponent<Recorder>()->set_enabled(false);
    // A disabled component doesn't count as a handler, so this returns false as well.
    EXPECT_FALSE(ExecuteEvents::Execute(parent, data, ExecuteEvents::pointerClickHandler));
}

TEST_F(PointerRoutingTest, EnterAndExitFollowThePointerUpToTheCommonAncestor) {
    // The panel has no image and can't be hit itself. It is entered and left through the boxes
    // inside it.
    GameObject* panel = CreateUIObject("panel", canvas_);
    panel->AddComponent<Recorder>();
    Box("a", 100, 100, panel->transform())->AddComponent<Recorder>();
    Box("b", 300, 100, panel->transform())->AddComponent<Recorder>();
    events_->InjectPointerMove({100, 100});
    EXPECT_EQ(Log(), (Names{"a.enter", "panel.enter"}));
    Log().clear();
    // The panel is an ancestor of both boxes, so the pointer never leaves it and it gets neither
    // an exit nor an enter.
    events_->InjectPointerMove({300, 100});
    EXPECT_EQ(Log(), (Names{"a.exit", "b.enter"}));
    Log().clear();
    // No box lies here, so the whole chain is left, from the inner object outwards.
    events_->InjectPointerMove({900, 900});
    EXPECT_EQ(Log(), (Names{"b.exit", "panel.exit"}));
    EXPECT_FALSE(events_->IsPointerOverGameObject());
}

TEST_F(PointerRoutingTest, DragBeginsPastTheThresholdAndKeepsTheClickOnTheSameObject) {
    Box("a", 500, 500)->AddComponent<Recorder>();
    events_->InjectPointerDown({500, 500});
    events_->InjectPointerMove({505, 500});  // under the 10 px threshold
    EXPECT_EQ(Log(), (Names{"a.enter", "a.down"}));
    Log().clear();
    // This is 20 px from the press, past the threshold, so one move gives both the begin and the
    // first drag. The next move gives the second drag.
    events_->InjectPointerMove({520, 500});
    events_->InjectPointerMove({530, 500});
    // The box spans 450 to 550, so the release at 530 is still on the pressed object and counts as
    // a click. The end of the drag is told last.
    events_->InjectPointerUp({530, 500});
    EXPECT_EQ(Log(), (Names{"a.begin", "a.drag", "a.drag", "a.up", "a.click", "a.end"}));
}

TEST_F(PointerRoutingTest, ADragTakenByAScrollViewCancelsTheButtonAndMovesTheContent) {
    GameObject* view = Box("view", 500, 500);
    view->GetComponent<RectTransform>()->set_sizeDelta({400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = CreateUIObject("content", view->transform());
    scroll->set_content(content->GetComponent<RectTransform>());
    // With sideways scrolling off, the 30 px of horizontal movement in the drag below must not
    // reach the content.
    scroll->horizontal = false;
    GameObject* cell = Box("cell", 500, 500, content->transform());
    int clicks = 0;
    cell->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    // The press lands on the cell, but its ancestor, the scroll view, takes the drag. The content
    // moves by (0, 60) and carries the cell along to about y = 560, so the release at (530, 560)
    // is still over the cell. The missing click therefore comes from the drag and not from where
    // the pointer was let go.
    events_->InjectDrag({500, 500}, {530, 560}, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(content->GetComponent<RectTransform>()->anchoredPosition(), Vector2(0, 60));
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(PointerRoutingTest, AHandlerKeepsItsOwnCopyOfTheEventData) {
    auto* rec = Box("a", 100, 100)->AddComponent<Recorder>();
    events_->InjectClick({100, 100});
    // The second point is still inside the box, which spans 50 to 150, so both clicks reach the
    // same recorder.
    events_->InjectClick({120, 110});
    ASSERT_EQ(rec->kept.size(), 2u);
    EXPECT_EQ(rec->kept[0].position, Vector2(100, 100));
    EXPECT_EQ(rec->kept[1].position, Vector2(120, 110));
    EXPECT_EQ(rec->kept[0].pointerPress.get(), rec->gameObject());
    // The system's own state moved on without touching what the handler kept.
    events_->InjectPointerMove({900, 900});
    // The pointer has left the box by now, yet the copy still names the object that was under it
    // at the time of the click.
    EXPECT_EQ(rec->kept[1].pointerEnter.get(), rec->gameObject());
}

TEST_F(PointerRoutingTest, AHandlerThatDestroysItsObjectEndsTheRouteCleanly) {
    GameObject* a = Box("a", 100, 100);
    a->AddComponent<Recorder>()->destroyOnClick = true;
    GameObject* behind = Box("behind", 100, 100);
    // The box made last would lie in front. Moving it to first sibling puts it behind a, so the
    // first click hits a.
    behind->transform()->SetAsFirstSibling();
    behind->AddComponent<ClickOnly>();
    events_->InjectClick({100, 100});
    // The route stops with the click that destroyed a. The same click must not go on to the box
    // behind.
    EXPECT_EQ(Log(), (Names{"a.enter", "a.down", "a.up", "a.click"}));
    Log().clear();
    // The pointer is now over the object behind; the destroyed one gets nothing.
    events_->InjectPointerMove({101, 100});
    events_->InjectClick({101, 100});
    // ClickOnly handles nothing but clicks, so entering, pressing and releasing leave no entries,
    // and one line is the whole expected log.
    EXPECT_EQ(Log(), (Names{"behind.click"}));
}

}  // namespace
