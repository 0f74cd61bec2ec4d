// The client-wide click debounce: one accepted click per 0.2 s of real time, whatever button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/windows/ButtonListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"

namespace {

using framework::ButtonListener;

class ButtonListenerTest : public engine::testing::EngineTest {
protected:
    engine::Button* MakeButton(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<engine::Button>();
    }
};

TEST_F(ButtonListenerTest, ClicksCloserThanTheIntervalToTheLastAcceptedOneAreIgnored) {
    struct Click {
        float after;  // seconds of real time since the previous click
        int button;   // which of the two buttons
        bool accepted;
    };
    struct Case {
        const char* what;
        float timeScale;
        std::vector<Click> clicks;
    };
    // The fifth case shows the rule in numbers. A click is accepted at 0 s, one at 0.15 s is
    // dropped, and one at 0.25 s counts because it is 0.25 s from the accepted click, though only
    // 0.1 s from the dropped one.
    const Case cases[] = {
        {"the first click counts", 1, {{0, 0, true}}},
        {"a quick second click is dropped", 1, {{0, 0, true}, {0.1f, 0, false}}},
        {"just under the interval is dropped", 1, {{0, 0, true}, {0.19f, 0, false}}},
        {"past the interval counts again", 1, {{0, 0, true}, {0.25f, 0, true}}},
        // Measured from the last accepted click, not the last click.
        {"dropped clicks do not push the window", 1, {{0, 0, true}, {0.15f, 0, false}, {0.1f, 0, true}}},
        {"another button shares the interval", 1, {{0, 0, true}, {0.1f, 1, false}, {0.15f, 1, true}}},
        {"real time, even while the game is paused", 0, {{0, 0, true}, {0.1f, 1, false}, {0.15f, 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens with a click that must be accepted, so it may not fall into an interval
        // left running by the case before.
        engine::Engine::Reset();
        engine::Time::SetTimeScale(c.timeScale);
        Frames(1);
        std::vector<int> got;
        engine::Button* buttons[] = {MakeButton("A"), MakeButton("B")};
        ButtonListener::AddListener(buttons[0], [&] { got.push_back(0); });
        ButtonListener::AddListener(buttons[1], [&] { got.push_back(1); });
        std::vector<int> want;
        for (const auto& click : c.clicks) {
            // The tick moves real time on by the given seconds, also when the time scale is 0. A
            // first click with after = 0 needs no tick.
            if (click.after > 0) engine::Engine::Tick(click.after);
            buttons[click.button]->onClick.Invoke();
            if (click.accepted) want.push_back(click.button);
        }
        // Comparing button numbers in order catches a click credited to the wrong button as well
        // as a wrong number of clicks.
        EXPECT_EQ(got, want);
    }
}

TEST_F(ButtonListenerTest, ReplacesTheButtonsListenersAndPlaysTheClickSoundOfAcceptedClicks) {
    auto* button = MakeButton("A");
    int old = 0, now = 0;
    button->onClick.AddListener([&] { ++old; });
    std::vector<std::string> sounds;
    ButtonListener::SetClickSound([&](const std::string& effect) { sounds.push_back(effect); });
    ButtonListener::AddListener(button, [&] { ++now; });
    // AddListener replaces what the button had: the earlier listener is gone and does not run
    // beside the new one.
    EXPECT_EQ(button->onClick.GetListenerCount(), 1u);
    // No time passes between the two calls, so the second is 0 s after an accepted click.
    button->onClick.Invoke();
    button->onClick.Invoke();  // inside the interval: no action, no sound
    EXPECT_EQ(old, 0);
    EXPECT_EQ(now, 1);
    // Two clicks give one entry, so the sound follows the accepted action and not the raw click.
    EXPECT_EQ(sounds, std::vector<std::string>{""});
    ButtonListener::AddListener(nullptr, [&] { ++now; });  // nothing to attach to
}

}  // namespace
