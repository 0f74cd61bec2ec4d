/*
 * Checks MessageBox on a box built in code: how repeated Show calls add up, in which order a
 * button runs its callbacks, and how boxes stack. The fixture replaces the popup loader, so each
 * MessageBox::Inst() call that uses it builds a new box under layer_. Callbacks made by Note
 * append to calls_, which lets a test compare a whole run as one list.
 */
#include "fishing/battle/popup/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace fishing {
namespace {

engine::GameObject* Node(engine::GameObject* parent, const char* name) {
    return engine::GameObject::Create(name, parent->transform());
}

// The box's children as the asset lays them out; the close button only when asked.
engine::GameObject* BuildBox(engine::Transform* layer, bool withClose) {
    // These names and their nesting have to match what MessageBox looks up for its buttons, texts
    // and toggle. The OK button carries two text nodes, the cancel button one.
    auto* box = engine::GameObject::Create("ui_base_message_box", layer);
    auto* anchor = Node(box, "anchor");
    Node(anchor, "tips")->AddComponent<engine::Text>();
    auto* ok = Node(anchor, "btnOK");
    ok->AddComponent<engine::Button>();
    Node(ok, "Text")->AddComponent<engine::Text>();
    Node(ok, "TextPro")->AddComponent<engine::Text>();
    auto* cancel = Node(anchor, "btnCancel");
    cancel->AddComponent<engine::Button>();
    Node(cancel, "TextPro")->AddComponent<engine::Text>();
    auto* check = Node(anchor, "tips_dont_prompt_again");
    Node(check, "text")->AddComponent<engine::Text>();
    Node(check, "Toggle")->AddComponent<engine::Toggle>();
    if (withClose) {
        auto* close = Node(anchor, "btnClose");
        close->AddComponent<engine::Button>();
        // It starts hidden, so finding it active later proves that Show turned it on.
        close->SetActive(false);
    }
    return box;
}

class MessageBoxTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = engine::GameObject::Create("UIPopup")->transform();
        // Both name arguments are ignored. withClose_ is read on each load, so changing it affects
        // the next box and not those already open.
        MessageBox::popupLoader() = [this](const std::string&, const std::string&) {
            return BuildBox(layer_, withClose_);
        };
    }
    // Called without arguments the callback notes just its name; with one it adds the state, as in
    // "flag on".
    framework::Callback Note(const std::string& what) {
        return framework::Callback::Anonymous([this, what](const engine::Args& a) {
            calls_.push_back(a.empty() ? what : what + (a[0].AsBool() ? " on" : " off"));
        });
    }
    static void Click(engine::Button* b) { b->onClick.Invoke(); }

    engine::Transform* layer_ = nullptr;
    bool withClose_ = true;
    std::vector<std::string> calls_;
};

// The callbacks of both Show calls run in the order they were added, then the flag callback gets
// the toggle's state, and the destroy callback comes last. Closing runs the destroy callback
// alone, even with the toggle checked.
TEST_F(MessageBoxTest, ButtonsRunTheirCallbacksInOrderThenTheBoxGoes) {
    struct Case {
        const char* button;
        bool checked;
        std::vector<std::string> calls;
    } cases[] = {
        {"ok", true, {"ok", "ok2", "flag on", "destroyed"}},
        {"cancel", false, {"cancel", "cancel2", "flag off", "destroyed"}},
        {"close", true, {"destroyed"}},
    };
    for (const auto& c : cases) {
        calls_.clear();
        MessageBox* box = MessageBox::Inst();
        ASSERT_NE(box, nullptr);
        // Two Show calls: the second adds other callbacks beside the first ones.
        box->Show(Note("ok"), Note("cancel"), Note("flag"), "plain text");
        box->ShowWithDestroy(Note("ok2"), Note("cancel2"), "plain text", Note("destroyed"));
        box->toggle->isOn = c.checked;
        // The reference is taken before the click, because box itself must not be used once its
        // object is gone; the Ref then reads as empty.
        engine::Ref<engine::GameObject> go(box->gameObject());
        const std::string which = c.button;
        if (which == "ok") Click(box->btnOk);
        if (which == "cancel") Click(box->btnCancel);
        if (which == "close") box->OnClickClose();
        // The object goes away with the next tick and not inside the click.
        engine::Engine::Tick(0.01f);
        EXPECT_FALSE(go) << c.button;
        EXPECT_EQ(calls_, c.calls) << c.button;
    }
}

// One Callback object is passed twice, and the box holds it once. The text, by contrast, is
// replaced by the later call. Show without a cancel callback hides the cancel button.
TEST_F(MessageBoxTest, TheSameCallbackTwiceRunsOnce) {
    MessageBox* box = MessageBox::Inst();
    const auto ok = Note("ok");
    box->Show(ok, "first");
    box->Show(ok, "second");
    EXPECT_EQ(box->tips->text(), "second");
    EXPECT_FALSE(box->btnCancel->gameObject()->activeSelf());
    Click(box->btnOk);
    EXPECT_EQ(calls_, std::vector<std::string>{"ok"});
}

// Inst never hands back an open box, and _messageBox points to the newest one.
TEST_F(MessageBoxTest, BoxesStackAndTheCloseButtonShowsOnlyWhenAsked) {
    MessageBox* first = MessageBox::Inst();
    MessageBox* second = MessageBox::Inst();
    EXPECT_NE(first, second);
    EXPECT_EQ(MessageBox::_messageBox, second);
    EXPECT_EQ(layer_->childCount(), 2u);
    second->Show(Note("ok"), Note("cancel"), "text", "OK", "No", true);
    EXPECT_TRUE(second->closeButton->activeSelf());
    EXPECT_EQ(second->btnOkText->text(), "OK");
    EXPECT_EQ(second->btnCancelTextPro->text(), "No");
    // A layout without a close button must be accepted even when the caller asks for one; the
    // field then stays null.
    withClose_ = false;
    MessageBox* third = MessageBox::Inst();
    third->Show(Note("ok"), Note("cancel"), "text", "OK", "No", true);
    EXPECT_EQ(third->closeButton, nullptr);
}

TEST_F(MessageBoxTest, WithoutAPopupLayerThereIsNoBox) {
    MessageBox::popupLoader() = nullptr;  // the default: no "UIPopup" holds a loadable template here
    // Removed at once, since no frame runs before Inst is called.
    engine::DestroyImmediate(layer_->gameObject());
    EXPECT_EQ(MessageBox::Inst(), nullptr);
}

// A callback that opens a new box gets a box of its own.
TEST_F(MessageBoxTest, ACallbackThatOpensABoxGetsANewOne) {
    MessageBox* box = MessageBox::Inst();
    MessageBox* opened = nullptr;
    // The new box is made while the old one is still handling its click, so the old one must not
    // be handed out again.
    box->Show(framework::Callback::Anonymous([&](const engine::Args&) { opened = MessageBox::Inst(); }), "text");
    Click(box->btnOk);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, box);
}

}  // namespace
}  // namespace fishing
