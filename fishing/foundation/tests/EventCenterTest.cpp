/*
 * Checks how events travel from Trigger or Post to the handlers registered with Listen. Trigger
 * calls them at once, while Post puts the event in a queue that Update works through, so a posted
 * event needs two updates: one moves it over, the next delivers it. The handlers here write to a
 * shared log, whose contents show both who was called and in what order. The last test repeats the
 * timing through the per-frame call of Global.
 */
#include "fishing/foundation/events/EventCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fishing/foundation/core/Global.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

using framework::Callback;

// Handlers with identity: the same method on the same target is the same handler.
struct Recorder {
    // All recorders of a test share this log, so it shows the order across handlers.
    std::vector<std::string>* log;
    std::string name;
    void OnEvent(const engine::Args& args) {
        // Writes the name alone, or the name and the first argument as in "b:7".
        log->push_back(name + (args.empty() ? "" : ":" + args[0].ToString()));
    }
    // Every call makes a new Callback, but target and method are the same, so Ignore and a second
    // Listen recognise the handler.
    Callback cb() { return Callback::Bind(this, &Recorder::OnEvent); }
};

// The switch for handler exceptions is a global that some tests turn off. Resetting it before and
// after each test keeps it from leaking, even when an assertion ends a test early.
class EventCenterTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::ResetSettings();
    }
    void TearDown() override {
        Global::ResetSettings();
        EngineTest::TearDown();
    }
    static void Pump() { EventCenter::inst().Update(); }

    std::vector<std::string> log_;
    Recorder a_{&log_, "a"}, b_{&log_, "b"}, c_{&log_, "c"};
};

TEST_F(EventCenterTest, ListeningAgainMovesTheHandlerToTheEnd) {
    EventCenter::Listen("E", a_.cb());
    EventCenter::Listen("E", a_.cb());
    EventCenter::Trigger("E");
    EXPECT_EQ(log_, std::vector<std::string>({"a"}));

    log_.clear();
    EventCenter::Listen("E", b_.cb());
    EventCenter::Listen("E", c_.cb());
    // The handler a was first and is listened again, so it moves behind b and c and is still
    // called once.
    EventCenter::Listen("E", a_.cb());
    EventCenter::Trigger("E", {engine::Value(int64_t{7})});
    EXPECT_EQ(log_, std::vector<std::string>({"b:7", "c:7", "a:7"}));
}

TEST_F(EventCenterTest, ScriptFunctionsKeepOneIdentity) {
    int calls = 0;
    int scriptTable = 0, scriptFunction = 0;
    // Each call of make builds a separate function object. The two addresses alone decide the
    // identity, so they must stay the same between Listen and Ignore.
    auto make = [&] { return Callback::WithIdentity(&scriptTable, &scriptFunction, [&](const engine::Args&) { ++calls; }); };
    EventCenter::Listen("E", make());
    EventCenter::Listen("E", make());
    EventCenter::Trigger("E");
    EXPECT_EQ(calls, 1);
    EventCenter::Ignore("E", make());
    EventCenter::Trigger("E");
    EXPECT_EQ(calls, 1);
}

TEST_F(EventCenterTest, IgnoreOfWhatIsNotThereChangesNothing) {
    EventCenter::Ignore("none", a_.cb());
    EXPECT_EQ(EventCenter::inst().HandlerCount("none"), 0u);
    EventCenter::Listen("E", a_.cb());
    EventCenter::Ignore("E", b_.cb());
    EventCenter::Trigger("E");
    EXPECT_EQ(log_, std::vector<std::string>({"a"}));

    EventCenter::Ignore("E", a_.cb());
    EventCenter::Trigger("E");  // the name's list is empty now
    EventCenter::Trigger("never listened");
    EXPECT_EQ(log_, std::vector<std::string>({"a"}));
    EXPECT_EQ(EventCenter::inst().HandlerCount("E"), 0u);
}

TEST_F(EventCenterTest, NamesAreCaseSensitive) {
    EventCenter::Listen("FISH_DIE", a_.cb());
    EventCenter::Trigger("fish_die");
    EXPECT_TRUE(log_.empty());
}

TEST_F(EventCenterTest, ChangesDuringAPassApplyFromTheNextRaising) {
    // b removes c and adds a: c is still called in this pass, a only from the next one.
    Recorder* c = &c_;
    Recorder* a = &a_;
    EventCenter::Listen("E", Callback::Anonymous([&](const engine::Args&) {
        // The log entry comes first, so a pass shows "b" before whatever the changes below bring
        // about.
        log_.push_back("b");
        EventCenter::Ignore("E", c->cb());
        EventCenter::Listen("E", a->cb());
    }));
    EventCenter::Listen("E", c_.cb());
    EventCenter::Trigger("E");
    EXPECT_EQ(log_, std::vector<std::string>({"b", "c"}));
    log_.clear();
    EventCenter::Trigger("E");
    EXPECT_EQ(log_, std::vector<std::string>({"b", "a"}));
}

TEST_F(EventCenterTest, ClearAllDuringAPassFinishesThePass) {
    EventCenter::Listen("E", Callback::Anonymous([&](const engine::Args&) {
        log_.push_back("clear");
        // The running pass keeps its own list, so b is still called. The a added next belongs to
        // the new list and waits for a later raising.
        EventCenter::inst().ClearAll();
        EventCenter::Listen("E", a_.cb());  // a new list under the same name
    }));
    EventCenter::Listen("E", b_.cb());
    EventCenter::Post("E");
    Pump();
    Pump();  // the posted pass, then a direct one
    EventCenter::Trigger("E");
    EXPECT_EQ(log_, std::vector<std::string>({"clear", "b", "a"}));
}

TEST_F(EventCenterTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    EventCenter::Listen("E", a_.cb());
    EventCenter::Listen("E", Callback::Anonymous([](const engine::Args&) { throw std::runtime_error("boom"); }));
    EventCenter::Listen("E", b_.cb());

    engine::Debug::Capture capture;
    EXPECT_NO_THROW(EventCenter::Trigger("E"));
    EXPECT_EQ(log_, std::vector<std::string>({"a", "b"}));
    auto errors = capture.Lines(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The message gives the exception's type and text, then the handler's position counted from 1
    // and the number of handlers in the pass.
    EXPECT_EQ(errors[0],
              "EventCenter exception: std::runtime_error: boom\nstacktrace: handler 2 of 3 of event \"E\"");

    // With the switch off the exception reaches the caller, as a debugging aid.
    log_.clear();
    Global::enableHandleEventException = false;
    EXPECT_THROW(EventCenter::Trigger("E"), std::runtime_error);
    // The pass ends at the exception, so b behind the throwing handler is not called.
    EXPECT_EQ(log_, std::vector<std::string>({"a"}));
}

TEST_F(EventCenterTest, PostedEventsComeTheUpdateAfterNextAndSurviveAThrowingHandler) {
    // An int is no std::exception and has no message, so the log can show only its type.
    EventCenter::Listen("E", Callback::Anonymous([](const engine::Args&) { throw 42; }));
    EventCenter::Listen("E", a_.cb());
    EventCenter::Listen("F", b_.cb());
    EventCenter::Post("E", {engine::Value("x")});
    EventCenter::Post("F");
    Pump();  // moves the posts over
    EXPECT_TRUE(log_.empty());
    engine::Debug::Capture capture;
    Global::enableHandleEventException = false;  // posted events always log
    Pump();
    EXPECT_EQ(log_, std::vector<std::string>({"a:x", "b"}));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "EventCenter exception: int\nstacktrace: handler 1 of 2"));
}

TEST_F(EventCenterTest, PostedEventsGoToWhoeverListensWhenTheyComeDue) {
    EventCenter::Post("E", {engine::Value(int64_t{1})});
    // An event without listeners must still leave the queue, which the pending count of 0 below
    // confirms.
    EventCenter::Post("nobody");
    Pump();
    EventCenter::Listen("E", a_.cb());  // after the Post, before delivery
    Pump();
    EXPECT_EQ(log_, std::vector<std::string>({"a:1"}));
    EXPECT_EQ(EventCenter::inst().PendingCount(), 0u);
}

TEST_F(EventCenterTest, ClearAllKeepsQueuedEvents) {
    EventCenter::Listen("E", a_.cb());
    EventCenter::Post("E");
    // Drops the handlers but not the queue: the Trigger finds nobody, and the event already posted
    // reaches b, who listens afterwards.
    EventCenter::inst().ClearAll();
    EventCenter::Trigger("E");
    EXPECT_TRUE(log_.empty());
    EventCenter::Listen("E", b_.cb());
    Pump();
    Pump();
    EXPECT_EQ(log_, std::vector<std::string>({"b"}));
}

TEST_F(EventCenterTest, APostFromAHandlerDuringUpdateComesInTheNextFrame) {
    EventCenter::Listen("first", Callback::Anonymous([&](const engine::Args&) {
        log_.push_back("first");
        // Posted while Update is delivering, the event is moved over by that same Update, so one
        // more Pump is enough, where a post from outside needs two.
        EventCenter::Post("second");
    }));
    EventCenter::Listen("second", b_.cb());
    EventCenter::Post("first");
    Pump();
    Pump();
    EXPECT_EQ(log_, std::vector<std::string>({"first"}));
    Pump();
    EXPECT_EQ(log_, std::vector<std::string>({"first", "b"}));
}

TEST_F(EventCenterTest, TenPostsFromAThreadArriveInOrderInOneUpdate) {
    EventCenter::Listen("N", a_.cb());
    std::thread poster([] {
        for (int64_t i = 0; i < 10; ++i) EventCenter::Post("N", {engine::Value(i)});
    });
    // Joining first guarantees that all ten posts are queued before the first Pump moves them.
    poster.join();
    Pump();
    EXPECT_TRUE(log_.empty());
    Pump();
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) expected.push_back("a:" + std::to_string(i));
    EXPECT_EQ(log_, expected);
}

TEST_F(EventCenterTest, PostsFromThreadsWhileTheMainThreadPumpsAllArrive) {
    // The threads post while the main thread listens, triggers and pumps; ThreadSanitizer checks
    // the queue's lock. Every post arrives once, each thread's posts in its own order.
    std::vector<int64_t> last(4, -1);
    int received = 0;
    EventCenter::Listen("T", Callback::Anonymous([&](const engine::Args& args) {
        auto thread = static_cast<size_t>(args[0].AsInt());
        int64_t n = args[1].AsInt();
        EXPECT_GT(n, last[thread]);
        last[thread] = n;
        ++received;
    }));
    std::vector<std::thread> threads;
    for (int64_t t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int64_t n = 0; n < 200; ++n) EventCenter::Post("T", {engine::Value(t), engine::Value(n)});
        });
    for (int i = 0; i < 50; ++i) {
        // Listening again only moves the handler, so the list does not grow over the 50 rounds.
        EventCenter::Listen("other", a_.cb());
        EventCenter::Trigger("other");
        Pump();
    }
    // After the join no more posts can come. The first Pump then moves what is left and the second
    // delivers it, making 4 times 200 events.
    for (auto& t : threads) t.join();
    Pump();
    Pump();
    EXPECT_EQ(received, 800);
}

// The pump's timing through the real per-frame call of Global: posted in frame N before the
// event step ends -> frame N+1; after it -> frame N+2.
TEST_F(EventCenterTest, TimingThroughThePump) {
    Global::ResetInstalled();
    int frame = 0;
    std::vector<std::pair<std::string, int>> delivered;
    EventCenter::Listen("early", Callback::Anonymous([&](const engine::Args&) { delivered.emplace_back("early", frame); }));
    EventCenter::Listen("late", Callback::Anonymous([&](const engine::Args&) { delivered.emplace_back("late", frame); }));
    // The first function runs before the event step of a frame and the second after it. In frame 1
    // "early" is still moved over and arrives in frame 2, while "late" is moved in frame 2 and
    // arrives in frame 3.
    Global::InstallPumpSteps(
        [&] {
            if (frame == 1) EventCenter::Post("early");
        },
        [&] {
            if (frame == 1) EventCenter::Post("late");
        });
    Global::inst();
    // The loop counts in the variable that the steps and handlers read by reference, so the
    // recorded numbers are the frames of delivery.
    for (frame = 1; frame <= 4; ++frame) Frames(1);
    Global::ResetInstalled();
    EXPECT_EQ(delivered, (std::vector<std::pair<std::string, int>>{{"early", 2}, {"late", 3}}));
}

}  // namespace
}  // namespace fishing
