/*
 * Checks how engine errors become a name, a reason and a trace, and how the first of them reaches
 * the error panel. The parse tests call ErrorCatch directly with text. The panel tests install the
 * handler through ErrorCatchPanelBehaviour::Init, raise errors through the engine log or the
 * handler itself, and read the panel's static state. Init has to come first, as an error is
 * captured only once the handler is installed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/debug/DebugConsole.h"
#include "framework/debug/ErrorCatch.h"
#include "framework/debug/ErrorCatchPanelBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/testing/EngineTest.h"

namespace {

using framework::ConsoleLogType;
using framework::ErrorCatch;
using framework::ErrorCatchPanelBehaviour;

TEST(ErrorCatchParseTest, LogLinesAndTracebacksBecomeNameReasonAndTrace) {
    struct Case {
        const char* what;
        ConsoleLogType level;
        std::string message;
        std::string name, reason, trace;
    };
    // At Exception level the name is the text before the colon if it holds "Exception"; otherwise
    // the whole message is the reason under the name EngineException. In an unhandled error
    // "Store.DiskError: disk full at Foo.Bar () ..." loses its namespace, splits at " at ", and
    // the frame loses its offset and file part. Text that fits no pattern keeps its words under
    // EngineError.
    const std::vector<Case> cases{
        {"an exception line", ConsoleLogType::Exception, "StoreException: no such key", "StoreException", "no such key", ""},
        {"no \"Exception\" in it: not parsed", ConsoleLogType::Exception, "KeyError: no such key", "EngineException",
         "KeyError: no such key", ""},
        {"an unhandled exception with its frame", ConsoleLogType::Error,
         "Unhandled Exception: Store.DiskError: disk full at Foo.Bar () [0x00000] in <filename unknown>:0", "DiskError",
         "disk full", "\nFoo.Bar ()"},
        {"a Lua error's traceback, one frame a line", ConsoleLogType::Error,
         "Unhandled Exception: LuaException: hall/HallPanel.lua:12: attempt to index a nil value stack traceback: "
         "[C]: in ?  [string \"hall/HallPanel\"]:12: in function 'OnEnable'",
         "LuaException", "hall/HallPanel.lua:12: attempt to index a nil value ",
         "\n[C]: in ?  \n[string \"hall/HallPanel\"]:12: in function 'OnEnable'"},
        {"an error line without a pattern", ConsoleLogType::Error, "socket closed", "EngineError", "socket closed", ""},
        {"an empty message", ConsoleLogType::Error, "", "EngineError", "", ""},
    };
    for (const auto& c : cases) {
        const auto p = ErrorCatch::Parse(c.level, "", c.message, "");
        EXPECT_EQ(p.name, c.name) << c.what;
        EXPECT_EQ(p.reason, c.reason) << c.what;
        EXPECT_EQ(p.stackTrace, c.trace) << c.what;
    }
}

TEST(ErrorCatchParseTest, StackTraceLinesAreShortenedToAssetPathsAndNoiseDropped) {
    const std::string raw =
        "  Hall.Open (System.String name) (at C:\\Proj\\Assets\\Scripts\\Hall.cs:42)\n"
        "\n"
        "System.Collections.Generic.List`1.ForEach ()\n"
        "Hall..ctor ()\n"
        "Hall.Tick () (at Assets/Scripts/Hall.cs:7)\n"
        "Lua.Call (at :3)\n";
    // Six lines go in and three come out: the blank line, the System.Collections line and the
    // constructor line go, and the leading spaces are trimmed. Colons become dots, so "C:" turns
    // into "C." and ":42" into ".42".
    EXPECT_EQ(ErrorCatch::CleanStackTrace(raw),
              "Hall.Open (System.String name) (at C.\\Proj\\Assets\\Scripts\\Hall.cs.42)\n"
              "Hall.Tick () (at Assets/Scripts/Hall.cs.7)\n"
              "Lua.Call (at .3)\n");
}

class ErrorPanelTest : public engine::testing::EngineTest {
protected:
    std::vector<std::string> reports;
    void Install() {
        ErrorCatchPanelBehaviour::Init(true);
    }
};

TEST_F(ErrorPanelTest, OnlyTheFirstUnfilteredErrorShowsUntilTheCloseTouch) {
    // Capture has to be alive before the errors, since the last check looks for the report line
    // among the captured entries.
    engine::Debug::Capture cap;
    Install();
    ASSERT_TRUE(ErrorCatch::isInitialized());
    engine::Debug::LogWarning("a warning is never captured");
    engine::Debug::Log("nor a log line");
    EXPECT_FALSE(ErrorCatchPanelBehaviour::showConsole());
    engine::Debug::LogError("Material doesn't have a texture property '_MainTex'");  // noise
    // The message alone would be shown; the Fish frame in the trace is what filters it. Filtered
    // errors must not use up the place of the first one, which the next error shows.
    ErrorCatch::_HandleException(ConsoleLogType::Error, "", "boom", "Fish.Bullet.Hit ()\n");  // the fishing game's
    EXPECT_FALSE(ErrorCatchPanelBehaviour::showConsole());
    engine::Debug::LogError("first failure");
    ASSERT_TRUE(ErrorCatchPanelBehaviour::showConsole());
    // The text is the name, two spaces, the reason, a space and a newline, then the trace. With no
    // trace the word Empty stands in its place.
    EXPECT_EQ(ErrorCatchPanelBehaviour::errorInfo(), "EngineError  first failure \nEmpty");
    engine::Debug::LogError("second failure");
    EXPECT_EQ(ErrorCatchPanelBehaviour::errorInfo(), "EngineError  first failure \nEmpty");
    EXPECT_TRUE(cap.Contains("ReportException: EngineError first failure\n*********\nEmpty\n*********"));
}

TEST_F(ErrorPanelTest, UncaughtExceptionsOfDerivedClassesAreReported) {
    Install();
    try {
        // Throwing and catching is what gives current_exception something to hold. The name
        // expected is that of the thrown class without its std:: prefix, not that of a base class,
        // and the trace gains a final newline.
        throw std::out_of_range("index 7");
    } catch (...) {
        ErrorCatch::_OnUncaughtExceptionHandler(std::current_exception(), "Store.Get ()");
    }
    EXPECT_EQ(ErrorCatchPanelBehaviour::errorInfo(), "out_of_range  index 7 \nStore.Get ()\n");
}

TEST_F(ErrorPanelTest, WithTheSwitchOffNothingIsInstalled) {
    ErrorCatchPanelBehaviour::Init(false);
    EXPECT_FALSE(ErrorCatch::isInitialized());
    // With the switch off there is not even a panel object, so the later error has nothing to
    // reach.
    EXPECT_EQ(engine::FindObjectOfType<ErrorCatchPanelBehaviour>(true), nullptr);
    engine::Debug::Capture cap;
    engine::Debug::LogError("an error");
    EXPECT_FALSE(ErrorCatchPanelBehaviour::showConsole());
}

// Reports and console lines come from other threads while the panel reads on the main thread.
class ErrorReportThreadTest : public engine::testing::EngineTest {};

TEST_F(ErrorReportThreadTest, ReportsFromOtherThreadsReachThePanelAndTheConsole) {
    ErrorCatchPanelBehaviour::Init(true);
    framework::DebugConsole::Init();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) engine::Debug::LogError("worker " + std::to_string(t) + " failed " + std::to_string(i));
        });
    int seen = 0;
    // Reads the flag while the workers are still reporting. How many reads see it depends on
    // timing, so the count is not checked.
    for (int i = 0; i < 200; ++i) seen += ErrorCatchPanelBehaviour::showConsole() ? 1 : 0;
    for (auto& th : threads) th.join();
    (void)seen;
    EXPECT_TRUE(ErrorCatchPanelBehaviour::showConsole());
    // Any of the four workers may be first, so only the start of the text is fixed.
    EXPECT_EQ(ErrorCatchPanelBehaviour::errorInfo().rfind("EngineError  worker ", 0), 0u);
    // Four workers with 50 errors each make 200 entries of at least one line. The panel keeps one
    // error, but the console must count them all.
    EXPECT_GE(framework::DebugConsole::lineHeight(), 200);
}

}  // namespace
