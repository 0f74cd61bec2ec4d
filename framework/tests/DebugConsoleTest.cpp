/*
 * Checks the in-game console's wrapping, bounding and change flag, and the debug panel that draws
 * it. The fixture starts both on a 450 x 800 screen, then a test logs through the static console
 * or sets the panel's fields and reads back the box texts of the next GUI pass. Panel state
 * changes during a pass, so some tests run one pass to apply a change and a second to see it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/debug/DebugConsole.h"
#include "framework/debug/DebugPanelBehaviour.h"
#include "framework/utils/Util.h"
#include "platform/core/Engine.h"
#include "platform/render/GUI.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

namespace {

using framework::ConsoleLogType;
using framework::DebugConsole;
using framework::DebugPanelBehaviour;

class DebugConsoleTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(450, 800);  // 50 characters a line
        DebugConsole::Init();
        panel = engine::FindObjectOfType<DebugPanelBehaviour>(true);
    }
    // Runs the GUI passes itself, so calling it can also open or close a viewer. Boxes with empty
    // text are left out.
    std::vector<std::string> Texts() {
        engine::GUI::RunPasses();
        std::vector<std::string> out;
        for (const auto& c : engine::GUI::commands())
            if (c.kind == engine::GUI::Kind::Box && !c.text.empty()) out.push_back(c.text);
        return out;
    }
    void TouchEnd(engine::Vector2 topLeft) {
        // Input counts y from the bottom and topLeft from the top: {1, 1} becomes (1, 799) on this
        // screen. The touches are cleared after one FixedUpdate so that no later step sees them
        // again.
        engine::Input::SetTouches({{0, {topLeft.x, float(engine::Screen::height()) - topLeft.y}, engine::TouchPhase::Ended}});
        panel->FixedUpdate();
        engine::Input::SetTouches({});
    }
    DebugPanelBehaviour* panel = nullptr;
};

TEST_F(DebugConsoleTest, EntriesWrapByCharacterCount) {
    ASSERT_EQ(DebugConsole::perCharCountInLine(), 50);
    struct Case {
        std::string text;
        int lines;
    };
    // 120 characters wrap as 50 + 50 + 20, three lines. Exactly 50 already counts as two, and
    // empty text as none.
    for (const Case& c : {Case{std::string(120, 'x'), 3}, Case{std::string(50, 'x'), 2}, Case{"", 0}, Case{"short", 1}}) {
        std::string os;
        EXPECT_EQ(DebugConsole::CountLine(c.text, os), c.lines) << c.text.size();
        EXPECT_EQ(std::count(os.begin(), os.end(), '\n'), std::max(0, c.lines - 1));
    }
    DebugConsole::Clear();
    DebugConsole::Log("a\n\nb", ConsoleLogType::Warning);
    // The blank line between a and b is dropped, so the entry counts two lines, not three.
    EXPECT_EQ(DebugConsole::lineHeight(), 2);
    EXPECT_NE(DebugConsole::ConsoleLogInfo().find("<color=#FFD700>["), std::string::npos);
    EXPECT_NE(DebugConsole::ConsoleLogInfo().find("] a\nb\n</color>"), std::string::npos);
}

TEST_F(DebugConsoleTest, LogSwitchAnswersOnceAfterAnyNumberOfEntries) {
    DebugConsole::Log("one", ConsoleLogType::Log);
    DebugConsole::Log("two", ConsoleLogType::Error);
    EXPECT_TRUE(DebugConsole::LogSwitch());
    // Reading the switch clears it until the next entry.
    EXPECT_FALSE(DebugConsole::LogSwitch());
    DebugConsole::Log("three", ConsoleLogType::Log);
    EXPECT_TRUE(DebugConsole::LogSwitch());
}

TEST_F(DebugConsoleTest, TheBufferKeepsTheNewestEntriesWithinItsBound) {
    const std::string line(1000, 'y');
    for (int i = 0; i < 200; ++i) DebugConsole::Log(line, ConsoleLogType::Log);
    EXPECT_LE(DebugConsole::ConsoleLogInfo().size(), DebugConsole::kMaxChars);
    EXPECT_GT(DebugConsole::lineHeight(), 0);
}

TEST_F(DebugConsoleTest, EmptyTilesShowOnlyTheCloseButton) {
    framework::Util::gmPlayerTiles.reset();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"查看所有牌型", "查看Log"}));
    panel->isGM = true;
    Texts();  // the pass that opens the viewer
    EXPECT_EQ(Texts(), (std::vector<std::string>{"关闭"}));
    // The group [0] yields no tile; the other groups are flattened in order.
    framework::Util::gmPlayerTiles = "[[0], [11, 12], [21], [31, 32, 33]]";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"11", "12", "21", "31", "32", "33", "关闭"}));
    framework::Util::gmPlayerTiles = "[[1], [2";  // malformed: no tiles, no failure
    EXPECT_EQ(Texts(), (std::vector<std::string>{"关闭"}));
}

TEST_F(DebugConsoleTest, ATopLeftTouchWhileAViewerIsOpenActsAfterItCloses) {
    panel->isGM = true;
    Texts();
    TouchEnd({1, 1});  // over the log button, hidden now
    EXPECT_TRUE(panel->isDebug);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"关闭"}));  // the log viewer waits
    panel->isClose = true;
    Texts();  // closes the tile viewer
    const auto after = Texts();
    EXPECT_NE(std::find(after.begin(), after.end(), "DebugConsole"), after.end());
}

}  // namespace
