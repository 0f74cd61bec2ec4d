/*
 * Checks an event hub that maps event names to listeners, where a registration is the combination
 * of name, callback and owner. Trigger calls the listeners at once on the calling thread, while
 * Post queues an event that Update delivers later. The tests cover removal by registration, by
 * owner and after an engine object is destroyed, as well as changes made during a delivery,
 * exceptions and use from a second thread. The hub's functions are static, so listeners, fixture
 * and threads all work on the same shared state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/events/Notification.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"

namespace {

using framework::Callback;
using framework::Notification;
using framework::Owner;
using engine::Args;
using engine::Value;

// Records what arrives, in order. On stores the first argument as text, or an empty string when
// the event has none, so it can also be used with a bare Trigger.
struct Listener {
    std::vector<std::string> got;
    void On(const Args& a) { got.push_back(a.empty() ? "" : a[0].ToString()); }
    void Other(const Args&) { got.push_back("other"); }
};

// Stands for a script table whose identity is its own address. TableAlias returns that same
// address from a different object, as a second reference to one table would.
struct FakeTable : engine::ScriptRef {
    const void* identity() const override { return this; }
    bool isTable() const override { return true; }
};

// A second reference to the same script table.
struct TableAlias : engine::ScriptRef {
    explicit TableAlias(const FakeTable* t) : t_(t) {}
    const void* identity() const override { return t_; }
    bool isTable() const override { return true; }
    const FakeTable* t_;
};

// An engine component that listens with itself as owner and forgets to remove itself.
class ForgetfulWindow : public engine::MonoBehaviour {
    ENGINE_COMPONENT(ForgetfulWindow, "ForgetfulWindow")
public:
    // Static, so the count can still be read after the component has been destroyed.
    static inline int calls = 0;
    void On(const Args&) { ++calls; }
};

class NotificationTest : public engine::testing::EngineTest {};

// A callback bound to an engine object expires with that object. The next Trigger skips it and
// drops the entry, and the event goes too if nothing else listens to it.
TEST_F(NotificationTest, EngineObjectTargetsAreSkippedAndDroppedOnceDestroyed) {
    struct Case {
        const char* what;
        bool immediate;   // DestroyImmediate, else Destroy and the end of the frame
        bool otherOwner;  // a plain listener shares the event
    };
    const Case cases[] = {
        {"destroyed at the end of the frame, alone", false, false},
        {"destroyed at once, alone", true, false},
        {"destroyed, beside a plain listener", false, true},
    };
    for (const auto& c : cases) {
        // Starts each case from a clean engine, so the window of the previous case cannot affect
        // the counts.
        engine::Engine::Reset();
        ForgetfulWindow::calls = 0;
        Listener plain;
        auto* window = engine::GameObject::Create("window")->AddComponent<ForgetfulWindow>();
        Notification::Listen("E", Callback::Bind(window, &ForgetfulWindow::On), window);
        if (c.otherOwner) Notification::Listen("E", Callback::Bind(&plain, &Listener::On), &plain);
        Notification::Trigger("E", {Value(1)});
        EXPECT_EQ(ForgetfulWindow::calls, 1) << c.what;
        EXPECT_FALSE(Callback::Bind(window, &ForgetfulWindow::On).expired()) << c.what;
        if (c.immediate) {
            engine::DestroyImmediate(window->gameObject());
        } else {
            // Destroy takes effect at the end of the frame, so one frame has to run before the
            // object counts as dead.
            engine::Destroy(window->gameObject());
            Frames(1);
        }
        Notification::Trigger("E", {Value(2)});
        EXPECT_EQ(ForgetfulWindow::calls, 1) << c.what;  // never called on the dead object
        EXPECT_EQ(Notification::HasEvent("E"), c.otherOwner) << c.what;
        EXPECT_EQ(Notification::ListenerCount("E"), c.otherOwner ? 1u : 0u) << c.what;
        EXPECT_EQ(plain.got.size(), c.otherOwner ? 2u : 0u) << c.what;
    }
}

// Listening again with the same name, callback and owner changes nothing. A different owner makes
// a separate entry, so "y" arrives twice while "x" arrived once.
TEST_F(NotificationTest, SameRegistrationTwiceIsCalledOnceButEachOwnerCounts) {
    Listener l;
    auto cb = Callback::Bind(&l, &Listener::On);
    int o1 = 0, o2 = 0;
    Notification::Listen("A", cb, &o1);
    Notification::Listen("A", cb, &o1);
    Notification::Trigger("A", {Value("x")});
    EXPECT_EQ(l.got.size(), 1u);
    // Binds afresh instead of reusing cb, since equality rests on function and target and not on
    // the Callback object.
    Notification::Listen("A", Callback::Bind(&l, &Listener::On), &o2);
    Notification::Trigger("A", {Value("y")});
    EXPECT_EQ(l.got, (std::vector<std::string>{"x", "y", "y"}));
}

TEST_F(NotificationTest, CallbacksCompareByFunctionAndTarget) {
    Listener a, b;
    EXPECT_EQ(Callback::Bind(&a, &Listener::On), Callback::Bind(&a, &Listener::On));
    EXPECT_FALSE(Callback::Bind(&a, &Listener::On) == Callback::Bind(&b, &Listener::On));
    EXPECT_FALSE(Callback::Bind(&a, &Listener::On) == Callback::Bind(&a, &Listener::Other));
    // A lambda has no target or member function to compare, so an anonymous callback equals itself
    // but not another made from identical code. Whoever wants to remove one must keep the
    // Callback.
    auto lambda = Callback::Anonymous([](const Args&) {});
    EXPECT_EQ(lambda, lambda);
    EXPECT_FALSE(lambda == Callback::Anonymous([](const Args&) {}));
}

// Event, callback and owner must all match for an entry to go. An unknown owner or event name is
// accepted and does nothing. Taking the last listener removes the event, and a later Listen
// creates it again.
TEST_F(NotificationTest, RemoveTakesExactlyThatRegistration) {
    Listener l;
    auto cb = Callback::Bind(&l, &Listener::On);
    int o1 = 0, o2 = 0, stranger = 0;
    Notification::Listen("A", cb, &o1);
    Notification::Listen("A", cb, &o2);
    // An owner that never registered cb removes nothing, not another owner's copy.
    Notification::Remove("A", cb, &stranger);
    Notification::Remove("missing", cb, &o1);
    EXPECT_EQ(Notification::ListenerCount("A"), 2u);
    Notification::Trigger("A", {Value(1)});
    EXPECT_EQ(l.got.size(), 2u);
    Notification::Remove("A", cb, &o1);
    EXPECT_EQ(Notification::ListenerCount("A"), 1u);
    Notification::Remove("A", cb, &o2);
    EXPECT_FALSE(Notification::HasEvent("A"));
    Notification::Listen("A", cb, &o1);
    EXPECT_TRUE(Notification::HasEvent("A"));
}

// Removal by owner reaches across events: B loses its single listener and disappears, while A
// keeps the entry of the other owner.
TEST_F(NotificationTest, RemoveAllKeepsOtherOwnersAndDropsEmptyEvents) {
    Listener l;
    auto cb = Callback::Bind(&l, &Listener::On);
    int o1 = 0, o2 = 0;
    Notification::Listen("A", cb, &o1);
    Notification::Listen("A", cb, &o2);
    Notification::Listen("B", cb, &o1);
    Notification::RemoveAll(&o1);
    EXPECT_FALSE(Notification::HasEvent("B"));
    EXPECT_EQ(Notification::ListenerCount("A"), 1u);
    Notification::Listen("N", cb, nullptr);
    Notification::RemoveAll(nullptr);  // a null owner names nobody
    EXPECT_TRUE(Notification::HasEvent("N"));
}

// Owners made from script references are compared by identity() and not by pointer. Removing
// through the alias therefore clears what was registered through the table itself, and leaves the
// C++ owner's entry on B.
TEST_F(NotificationTest, ScriptTablesAreOwnersByIdentity) {
    Listener l;
    auto table = std::make_shared<FakeTable>();
    auto alias = std::make_shared<TableAlias>(table.get());
    Notification::Listen("A", Callback::Bind(&l, &Listener::On), Owner(std::shared_ptr<engine::ScriptRef>(table)));
    Notification::Listen("B", Callback::Bind(&l, &Listener::On), Owner(std::shared_ptr<engine::ScriptRef>(table)));
    int cppOwner = 0;
    Notification::Listen("B", Callback::Bind(&l, &Listener::Other), &cppOwner);
    Notification::RemoveAll(Owner(std::shared_ptr<engine::ScriptRef>(alias)));
    EXPECT_FALSE(Notification::HasEvent("A"));
    EXPECT_EQ(Notification::ListenerCount("B"), 1u);
}

// Entries owned by script tables are removed and C++ ones stay. Unlike Remove and RemoveAll, this
// leaves an event in place with no listeners, and triggering such an event must do nothing.
TEST_F(NotificationTest, ClearLuaAllEventKeepsEmptyEvents) {
    Listener l;
    auto table = std::make_shared<FakeTable>();
    int cppOwner = 0;
    Notification::Listen("luaOnly", Callback::Bind(&l, &Listener::On), Owner(std::shared_ptr<engine::ScriptRef>(table)));
    Notification::Listen("mixed", Callback::Bind(&l, &Listener::On), Owner(std::shared_ptr<engine::ScriptRef>(table)));
    Notification::Listen("mixed", Callback::Bind(&l, &Listener::Other), &cppOwner);
    Notification::ClearLuaAllEvent();
    EXPECT_TRUE(Notification::HasEvent("luaOnly"));
    EXPECT_EQ(Notification::ListenerCount("luaOnly"), 0u);
    Notification::Trigger("luaOnly");
    Notification::Trigger("mixed");
    EXPECT_EQ(l.got, (std::vector<std::string>{"other"}));
}

// Update first delivers what an earlier Update set aside, then sets aside what has been posted
// since. A posted event therefore needs two updates: the first moves it, the second calls the
// listeners.
TEST_F(NotificationTest, PostedEventsArriveOnTheSecondUpdate) {
    std::vector<std::string> got;
    auto cb = Callback::Anonymous([&](const Args& a) { got.push_back(a[0].ToString()); });
    Notification::Listen("P", cb, nullptr);
    std::thread t([] {
        // An event without listeners is dropped quietly and must not hold up the one queued behind
        // it.
        Notification::Post("nobody", {Value("lost")});
        Notification::Post("P", {Value("from thread")});
    });
    // Joining first guarantees that both posts are in the queue before the first Update.
    t.join();
    Notification::Update();
    EXPECT_TRUE(got.empty());
    Notification::Update();
    EXPECT_EQ(got, (std::vector<std::string>{"from thread"}));
    Notification::Update();
    Notification::Update();
    EXPECT_EQ(got.size(), 1u);  // never twice
}

// The move comes after the delivery, so an event posted by a callback is picked up by the running
// Update and arrives in the next one, not an update later.
TEST_F(NotificationTest, EventsPostedWhileUpdateDeliversAreMovedByThatUpdate) {
    int second = 0;
    Notification::Listen("first", Callback::Anonymous([](const Args&) { Notification::Post("second"); }), nullptr);
    Notification::Listen("second", Callback::Anonymous([&](const Args&) { ++second; }), nullptr);
    Notification::Post("first");
    Notification::Update();  // moves "first"
    Notification::Update();  // delivers "first", which posts "second", then moves it
    EXPECT_EQ(second, 0);
    Notification::Update();  // "second" was moved at the end of the previous one
    EXPECT_EQ(second, 1);
}

// A delivery works through the listeners present when it began. Removing the current one does not
// make it skip "next", and "late", added meanwhile, waits for the following Trigger.
TEST_F(NotificationTest, CallbacksMayRemoveAndListenWhileCalled) {
    std::vector<std::string> order;
    int owner = 0;
    Callback self;
    // The lambda captures self by reference and reads it when called, after this assignment, so it
    // can name its own registration in Remove.
    self = Callback::Anonymous([&](const Args&) {
        order.push_back("self");
        Notification::Remove("E", self, &owner);
        Notification::Listen("E", Callback::Anonymous([&](const Args&) { order.push_back("late"); }), &owner);
    });
    Notification::Listen("E", self, &owner);
    Notification::Listen("E", Callback::Anonymous([&](const Args&) { order.push_back("next"); }), &owner);
    Notification::Trigger("E");
    EXPECT_EQ(order, (std::vector<std::string>{"self", "next"}));
    order.clear();
    Notification::Trigger("E");
    EXPECT_EQ(order, (std::vector<std::string>{"next", "late"}));
}

// The exception passes through Trigger to its caller, and the listeners after the throwing one are
// not called for that event.
TEST_F(NotificationTest, AThrowingCallbackEndsTheDeliveryAndReachesTheCaller) {
    int after = 0;
    Notification::Listen("T", Callback::Anonymous([](const Args&) { throw std::runtime_error("x"); }), nullptr);
    Notification::Listen("T", Callback::Anonymous([&](const Args&) { ++after; }), nullptr);
    EXPECT_THROW(Notification::Trigger("T"), std::runtime_error);
    EXPECT_EQ(after, 0);
    // Posted: the throwing entry is not delivered again; the one after it still is.
    int later = 0;
    Notification::Listen("L", Callback::Anonymous([&](const Args&) { ++later; }), nullptr);
    Notification::Post("T");
    Notification::Post("L");
    Notification::Update();
    // T is already off the queue when the exception leaves, while L stays in it. The next Update
    // can thus deliver L without throwing again.
    EXPECT_THROW(Notification::Update(), std::runtime_error);
    Notification::Update();
    EXPECT_EQ(later, 1);
}

TEST_F(NotificationTest, ManyEventsComeAndGoInAnyOrder) {
    Listener l;
    auto cb = Callback::Bind(&l, &Listener::On);
    std::vector<std::string> names;
    // 3001 is prime and does not divide 7919, so the 3000 names are all different but out of
    // order: EVENT_0, EVENT_1917, EVENT_833. The event count below relies on there being no
    // duplicates.
    for (int i = 0; i < 3000; ++i) names.push_back("EVENT_" + std::to_string(i * 7919 % 3001));
    for (auto& n : names) Notification::Listen(n, cb, &l);
    EXPECT_EQ(Notification::EventCount(), names.size());
    // Remove every third one, in an order unlike the insertion order.
    std::set<std::string> gone;
    for (size_t i = 0; i < names.size(); i += 3) {
        // 1009 shares no factor with 3000, so different i give different indexes: 0, 27, 54 and so
        // on. They stay multiples of 3, which removes exactly 1000 names and leaves 2000.
        const auto& n = names[(i * 1009) % names.size()];
        Notification::Remove(n, cb, &l);
        gone.insert(n);
    }
    for (auto& n : names) EXPECT_EQ(Notification::HasEvent(n), !gone.count(n)) << n;
    EXPECT_EQ(Notification::EventCount(), names.size() - gone.size());
    for (auto& n : names) Notification::Trigger(n, {Value(n)});
    EXPECT_EQ(l.got.size(), names.size() - gone.size());
    Notification::RemoveAll(&l);
    EXPECT_EQ(Notification::EventCount(), 0u);
    for (auto& n : names) EXPECT_FALSE(Notification::HasEvent(n));
}

// One thread triggers without pause while the main thread adds and removes listeners on the same
// event. Every round removes what it added, so the heartbeat listener must be the one left.
TEST_F(NotificationTest, BackgroundTriggersRaceWithMainThreadChanges) {
    std::atomic<int> beats{0};
    Notification::Listen("MSG_HEART_BEAT", Callback::Anonymous([&](const Args&) { ++beats; }), nullptr);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop) Notification::Trigger("MSG_HEART_BEAT");
    });
    while (beats == 0) std::this_thread::yield();
    // Calls to l come from the receiver thread alone, so its vector needs no lock. It must live
    // until after the join, as a delivery may still be using it.
    Listener l;
    for (int i = 0; i < 2000; ++i) {
        int owner = i;
        Notification::Listen("MSG_HEART_BEAT", Callback::Bind(&l, &Listener::Other), &owner);
        Notification::RemoveAll(&owner);
    }
    // Must come before join, or the receiver would loop on and join would never return.
    stop = true;
    receiver.join();
    EXPECT_GT(beats.load(), 0);
    EXPECT_EQ(Notification::ListenerCount("MSG_HEART_BEAT"), 1u);
}

}  // namespace
