/*
 * Runs NetCenter against a real TableServer on the local machine and checks connecting, dispatch,
 * refusal and the fire and catch requests. Arriving messages wait in a queue until NetCenter's
 * Update dispatches them, and connection events wait for EventCenter's Update, so a test sees
 * nothing until it pumps; PumpUntil runs both. The fixture counts events in events_ and keeps
 * recorded messages in got_. Most tests call ConnectReady, and those that play at the table then
 * call Enter and take their ids from entered_.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/devserver/TableServer.h"
#include "fishing/battle/net/NetCenter.h"
#include "fishing/battle/net/NetSocket.h"
#include "fishing/battle/tests/NetTestSupport.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace {

using devserver::TableServer;
using fishing::EventCenter;
using fishing::JObject;
using fishing::NetCenter;
using fishing::NetHandler;

class NetCenterTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        capture_ = std::make_unique<engine::Debug::Capture>();
        for (const char* name : {"SOCKET_CONNECT_FINISH", "SOCKET_CONNECT_SUCCESS", "SOCKET_CONNECT_FAILED",
                                 "SOCKET_CONNECT_ERROR", "SOCKET_NOT_CONNECTED", "SOCKET_RECV_HEARTBEAT"}) {
            std::string n = name;
            EventCenter::Listen(name, framework::Callback::Anonymous([this, n](const engine::Args&) { ++events_[n]; }));
        }
    }
    // The client is reset while the server still runs, so the thread count of 0 shows that the
    // reset itself ended the socket threads and not the server's going away.
    void TearDown() override {
        NetCenter::inst().Reset();
        EXPECT_EQ(fishing::NetSocket::RunningThreadCount(), 0);
        server_.Stop();
        fishing::Global::ResetInstalled();
        capture_.reset();
        EngineTest::TearDown();
    }

    // Heartbeats come every 20 ms so that tests need not wait long for them. Fish groups are an
    // hour apart, which means none unless a test shortens it. A catch chance of 100 percent and a
    // fixed seed take luck out of the results.
    static TableServer::Options Options(TableServer::Fault fault = TableServer::Fault::None) {
        TableServer::Options o;
        o.fault = fault;
        o.heartbeatMs = 20;
        o.fishGroupMs = 3600 * 1000;
        o.catchPercent = 100;
        o.rngSeed = 7;
        return o;
    }

    // Runs the table step and the event step, as the pump does, until done (real time, bounded).
    bool PumpUntil(const std::function<bool()>& done) {
        // The condition is tested after both steps, so it sees what this very pass delivered.
        return fishing::testing::Eventually([&] {
            NetCenter::inst().Update();
            EventCenter::inst().Update();
            return done();
        });
    }

    // Records every message under key.
    void Record(const std::string& key) {
        NetCenter::Listen(key, NetHandler::Anonymous([this, key](const JObject& m) {
                              // Handlers must run on the thread that pumps, never on a socket
                              // thread. mainThread_ is taken when the fixture is built.
                              EXPECT_EQ(std::this_thread::get_id(), mainThread_);
                              got_[key].push_back(m);
                          }));
    }

    // Waits for a success count of exactly 1, so a test that connects again must clear events_
    // first or wait for the higher count itself. A failed ASSERT leaves only this helper and not
    // the calling test.
    void ConnectReady(TableServer& server) {
        NetCenter::Connect("127.0.0.1", server.Start());
        ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_CONNECT_SUCCESS"] == 1; }));
        EXPECT_TRUE(NetCenter::inst().ready());
    }

    // Listens before sending, so the reply cannot be missed, and keeps the "result" part of the
    // latest one.
    void Enter(int64_t userId = 42) {
        Record("game_enter_table");
        NetCenter::Send({{"cmd", "game"}, {"params", {{"action", "enter_table"}, {"userId", userId}}}});
        ASSERT_TRUE(PumpUntil([&] { return !got_["game_enter_table"].empty(); }));
        entered_ = got_["game_enter_table"].back()["result"];
    }

    std::unique_ptr<engine::Debug::Capture> capture_;
    TableServer server_{Options()};
    std::map<std::string, int> events_;
    std::map<std::string, std::vector<JObject>> got_;
    JObject entered_;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

// The key is cmd, plus an underscore and the action when result holds one as a string: "game" and
// "fire" give "game_fire". A missing or non-string action leaves cmd alone, and without a string
// cmd the key is empty.
TEST_F(NetCenterTest, DispatchKeys) {
    struct Case {
        const char* json;
        const char* key;
    };
    const Case cases[] = {
        {R"({"cmd":"game","result":{"action":"fire"}})", "game_fire"},
        {R"({"cmd":"game","result":{}})", "game"},
        {R"({"cmd":"game","result":{"action":5}})", "game"},
        {R"({"cmd":"game","result":"x"})", "game"},
        {R"({"cmd":"fire_response","bulletId":1})", "fire_response"},
        {R"({"cmd":7})", ""},
        {R"({"result":{"action":"fire"}})", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NetCenter::GetCmdAction(JObject::parse(c.json)), c.key) << c.json;
}

TEST_F(NetCenterTest, MessagesReachTheirHandlersOnTheMainThreadInOrder) {
    ConnectReady(server_);
    Enter();
    EXPECT_EQ(entered_["code"], 0);
    EXPECT_EQ(entered_["tableId"], 7001);

    int calls = 0;
    std::vector<int> order;
    // Kept in a variable because the same handler object is needed again, for the second Listen
    // and for Ignore.
    const NetHandler counted = NetHandler::Anonymous([&](const JObject& m) {
        ++calls;
        order.push_back(m["n"].get<int>());
    });
    NetCenter::Listen("t", counted);
    NetCenter::Listen("t", counted);  // held once
    // It stands between the two counting handlers, so the one after it shows that the round goes
    // on when message 2 makes it throw.
    NetCenter::Listen("t", NetHandler::Anonymous([](const JObject& m) {
                          if (m["n"] == 2) throw std::runtime_error("handler failed on purpose");
                      }));
    std::vector<int> after;
    NetCenter::Listen("t", NetHandler::Anonymous([&](const JObject& m) { after.push_back(m["n"].get<int>()); }));
    // The counted handler once, the throwing one and the one filling after.
    EXPECT_EQ(NetCenter::inst().HandlerCount("t"), 3u);
    for (int n = 1; n <= 3; ++n) server_.SendMessage(R"({"cmd":"t","n":)" + std::to_string(n) + "}");
    ASSERT_TRUE(PumpUntil([&] { return calls == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(after, (std::vector<int>{1, 2, 3}));  // a throwing handler stops neither its neighbours nor the queue
    EXPECT_TRUE(capture_->Contains(engine::LogType::Error, "NetCenter exception: std::runtime_error: handler failed on purpose\nstacktrace: handler 2 of 3 under \"t\""));

    NetCenter::Ignore("t", counted);
    EXPECT_EQ(NetCenter::inst().HandlerCount("t"), 2u);
    server_.SendMessage(R"({"cmd":"t","n":4})");
    // Waiting for the remaining handler makes sure that message 4 was dispatched before calls is
    // compared.
    ASSERT_TRUE(PumpUntil([&] { return after.size() == 4; }));
    EXPECT_EQ(calls, 3);
    NetCenter::ClearAllEvent();
    EXPECT_EQ(NetCenter::inst().HandlerCount("t"), 0u);
}

// Checks the replies of the table to shots and catches that it has to accept or refuse, and that a
// paid shot changes the gold.
TEST_F(NetCenterTest, FireAndCatchAgainstTheTable) {
    ConnectReady(server_);
    Enter(42);
    const int64_t table = entered_["tableId"].get<int64_t>();
    const int seat = entered_["seatId"].get<int>();
    const int64_t gold = entered_["gold"].get<int64_t>();
    for (const char* key : {"fire_response", "catch_success", "catch_failed", "game_fish_group"}) Record(key);

    // The bullet id is sent as one byte, and 300 - 256 = 44. The next shot therefore names a
    // bullet that is already flying.
    NetCenter::FireVerify(42, table, seat, 1, 0.5f, 0.5f, 300);  // bullet 300 travels as 44
    NetCenter::FireVerify(42, table, seat, 1, 0.5f, 0.5f, 44);   // that bullet is in flight: refused
    ASSERT_TRUE(PumpUntil([&] { return got_["fire_response"].size() == 2; }));
    const auto& shot = got_["fire_response"][0];
    EXPECT_EQ(shot["bulletId"], 44);
    EXPECT_EQ(shot["reason"], 0);
    // The reply carries both the change and the new total, and the two must agree.
    EXPECT_EQ(shot["gold"], -10);
    EXPECT_EQ(shot["totalGold"], gold - 10);
    EXPECT_EQ(got_["fire_response"][1]["reason"], 3);

    // No fish has swum in: the catch fails and uses the bullet up.
    NetCenter::CatchVerify(42, table, seat, 44, 1, 1, 0.f, 1.f);
    NetCenter::CatchVerify(42, table, seat, 44, 1, 1, 0.f, 1.f);
    ASSERT_TRUE(PumpUntil([&] { return got_["catch_failed"].size() == 2; }));
    // The first try finds the bullet but no fish, reason 2; the second no longer finds the bullet,
    // reason 1.
    EXPECT_EQ(got_["catch_failed"][0]["reason"], 2);
    EXPECT_EQ(got_["catch_failed"][1]["reason"], 1);
    EXPECT_TRUE(got_["catch_success"].empty());
}

// Sends one catch through CatchVerify and one through CatchVerify2, for the two fish of the same
// group, and expects the same shape of reply for both.
TEST_F(NetCenterTest, CatchesOfBothFormsSucceedOnSwimmingFish) {
    // This test needs its own server, as the fixture's sends no fish in time. Here a group of two
    // comes every 10 ms.
    TableServer server([] {
        auto o = Options();
        o.fishGroupMs = 10;
        o.tracks = {{"two_fish", 2, 30}};
        return o;
    }());
    ConnectReady(server);
    Enter(7);
    Record("game_fish_group");
    Record("fire_response");
    Record("catch_success");
    ASSERT_TRUE(PumpUntil([&] { return !got_["game_fish_group"].empty(); }));
    const auto group = got_["game_fish_group"][0]["result"];
    const int fish = group["fishesStartId"].get<int>();
    // The group enters within a second of its announcement; fire and catch until it swims.
    const int64_t table = entered_["tableId"].get<int64_t>();
    const int seat = entered_["seatId"].get<int>();
    // Counts on through both rounds, so no bullet id is used twice.
    int bullet = 0;
    for (bool second : {false, true}) {
        const size_t before = got_["catch_success"].size();
        ASSERT_TRUE(PumpUntil([&] {
            if (got_["catch_success"].size() > before) return true;
            // A new shot goes out only once each earlier one has been answered. With bullet at 0
            // and no replies, bullet 1 is fired; bullet 2 follows when the first reply is in. Each
            // catch comes with a fresh bullet, since a failed one uses its bullet up.
            if (got_["fire_response"].size() == static_cast<size_t>(bullet)) {
                ++bullet;
                NetCenter::FireVerify(7, table, seat, 1, 0.5f, 0.5f, bullet);
                // The group's ids run on from its start id, so fish + 1 is its second fish.
                if (second) NetCenter::CatchVerify2(7, table, seat, bullet, 1, fish + 1, 0.f, 1.f);
                else NetCenter::CatchVerify(7, table, seat, bullet, 1, fish, 0.f, 1.f);
            }
            return false;
        }));
        const auto& caught = got_["catch_success"].back();
        EXPECT_EQ(caught["seatId"], seat);
        EXPECT_EQ(caught["fishId"], second ? fish + 1 : fish);
        ASSERT_EQ(caught["items"].size(), 1u);
        EXPECT_EQ(caught["items"][0]["itemId"], 1);
        EXPECT_GT(caught["items"][0]["count"].get<int64_t>(), 0);
    }
}

// A close by the server arrives as a "socket_closed" message through the normal dispatch and not
// as an error event. By then the socket has already been dropped.
TEST_F(NetCenterTest, PeerCloseIsAMessageThenSendsAreRefused) {
    ConnectReady(server_);
    Record("socket_closed");
    server_.CloseConnections();
    ASSERT_TRUE(PumpUntil([&] { return !got_["socket_closed"].empty(); }));
    EXPECT_FALSE(NetCenter::inst().ready());
    EXPECT_FALSE(NetCenter::inst().HasSocket());
    NetCenter::Send({{"cmd", "game"}});
    NetCenter::FireVerify(1, 2, 3, 4, 0.5f, 0.5f, 6);
    // One refusal for the plain Send and one for FireVerify.
    ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_NOT_CONNECTED"] == 2; }));
    EXPECT_EQ(got_["socket_closed"].size(), 1u);
    EXPECT_EQ(events_["SOCKET_CONNECT_ERROR"], 0);
}

// Each fault of the stand-in ends in its one event, once, after the player has entered.
TEST_F(NetCenterTest, EachServerFaultEndsInItsEvent) {
    struct Case {
        TableServer::Fault fault;
        const char* event;  // an event name, or "socket_closed" for the message
    };
    const Case cases[] = {
        {TableServer::Fault::Close, "socket_closed"},
        {TableServer::Fault::Garbage, "SOCKET_CONNECT_ERROR"},
        {TableServer::Fault::BadPayload, "SOCKET_CONNECT_ERROR"},
        {TableServer::Fault::ShortBinary, "SOCKET_CONNECT_ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TableServer::FaultName(c.fault));
        // ConnectReady counts from zero, and handlers left from the previous case would record
        // each message twice.
        events_.clear();
        got_.clear();
        NetCenter::ClearAllEvent();
        TableServer server(Options(c.fault));
        // Listening before the table is entered: the fault may come while Enter still pumps.
        Record("socket_closed");
        ConnectReady(server);
        Enter();
        ASSERT_TRUE(PumpUntil([&] {
            return std::string(c.event) == "socket_closed" ? !got_["socket_closed"].empty() : events_[c.event] > 0;
        }));
        // Nothing more comes: the connection has ended on both sides.
        ASSERT_TRUE(fishing::testing::Eventually([&] { return server.OpenConnections() == 0; }));
        // A single pass of both steps, so that a second event still waiting would show up in the
        // sum below.
        PumpUntil([] { return true; });
        // Either the message or the error event, never both.
        EXPECT_EQ(got_["socket_closed"].size() + events_["SOCKET_CONNECT_ERROR"], 1u);
        EXPECT_EQ(got_["game_enter_table"].size(), 1u);
        EXPECT_FALSE(NetCenter::inst().ready());
        NetCenter::Close();
        server.Stop();
    }
}

// A frame that arrives in pieces must be put together, and a server that does not answer must not
// count as an error.
TEST_F(NetCenterTest, SplitFramesAndSilenceAreNotFaultsOfTheLink) {
    TableServer split(Options(TableServer::Fault::Split));
    ConnectReady(split);
    Enter();
    // Two heartbeats show that reading goes on after the first split frame.
    ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_RECV_HEARTBEAT"] >= 2; }));
    NetCenter::Close();

    TableServer silent(Options(TableServer::Fault::Silent));
    NetCenter::Connect("127.0.0.1", silent.Start());
    // The count includes the connection to the first server.
    ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_CONNECT_SUCCESS"] == 2; }));
    NetCenter::Send({{"cmd", "game"}, {"params", {{"action", "enter_table"}, {"userId", 1}}}});
    // The server has the request, so what is missing is its answer and not the message.
    ASSERT_TRUE(silent.WaitForRequests(1));
    NetCenter::Close();  // returns at once though the server says nothing
    EXPECT_FALSE(NetCenter::inst().HasSocket());
    EXPECT_EQ(events_["SOCKET_CONNECT_ERROR"], 0);
}

// Goes through the states in which a send is refused: no socket at all, and a socket whose seed
// has not arrived.
TEST_F(NetCenterTest, FailedConnectAndSendsBeforeTheSeed) {
    NetCenter::Send({{"cmd", "nothing_yet"}});
    ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_NOT_CONNECTED"] == 1; }));

    // Starting and stopping the server yields a port on which nothing listens any more.
    const uint16_t closedPort = server_.Start();
    server_.Stop();
    NetCenter::Connect("127.0.0.1", closedPort);
    ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_CONNECT_FAILED"] == 1; }));
    EXPECT_FALSE(NetCenter::inst().HasSocket());

    // A connection whose seed has not come is not ready, even right after a ready one.
    TableServer ready(Options());
    ConnectReady(ready);
    TableServer held(Options());
    // The server accepts the connection but keeps the seed back, which holds the client between
    // connected and ready.
    held.SetHoldSeeds(true);
    NetCenter::Connect("127.0.0.1", held.Start());
    EXPECT_FALSE(NetCenter::inst().ready());
    ASSERT_TRUE(held.WaitForAccepted(1));
    NetCenter::Send({{"cmd", "too_early"}});
    // The finish event comes while the seed is still held; the success event has to wait until it
    // is released.
    ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_NOT_CONNECTED"] == 2 && events_["SOCKET_CONNECT_FINISH"] == 2; }));
    held.SetHoldSeeds(false);
    ASSERT_TRUE(PumpUntil([&] { return events_["SOCKET_CONNECT_SUCCESS"] == 2; }));
    // The early message was dropped, not kept and sent once the seed came.
    EXPECT_EQ(held.Requests().size(), 0u);
}

TEST_F(NetCenterTest, AServerThatFloodsTheQueueHasItsConnectionEnded) {
    ConnectReady(server_);
    // The loop bound is inclusive, so one message more than the queue can hold is sent.
    for (size_t i = 0; i <= NetCenter::kMaxQueuedMessages; ++i) server_.SendMessage(R"({"cmd":"flood"})");
    // Only the event step runs: nothing is dispatched, so the queue fills up.
    ASSERT_TRUE(fishing::testing::Eventually([&] {
        EventCenter::inst().Update();
        return events_["SOCKET_CONNECT_ERROR"] == 1;
    }));
    // The queue stops at its limit. The message beyond it ends the connection and is not added.
    EXPECT_EQ(NetCenter::inst().QueuedCount(), NetCenter::kMaxQueuedMessages);
    EXPECT_FALSE(NetCenter::inst().ready());
    EXPECT_TRUE(capture_->Contains(engine::LogType::Error, "would wait for the main thread"));
}

TEST_F(NetCenterTest, ClearDropsWhatWaitsAndThePumpDispatchesFirst) {
    ConnectReady(server_);
    Record("q");
    for (int i = 0; i < 3; ++i) server_.SendMessage(R"({"cmd":"q"})");
    // Waits without pumping, because PumpUntil would dispatch the messages that Clear is meant to
    // drop.
    ASSERT_TRUE(fishing::testing::Eventually([] { return NetCenter::inst().QueuedCount() == 3; }));
    NetCenter::Clear();
    NetCenter::inst().Update();
    EXPECT_TRUE(got_["q"].empty());

    // In the fishing pump the table step runs before the event step of the same frame.
    NetCenter::InstallPumpStep();
    std::vector<std::string> order;
    NetCenter::Listen("q", NetHandler::Anonymous([&](const JObject&) {
                          order.push_back("message");
                          EventCenter::Post("AFTER_MESSAGE");
                      }));
    EventCenter::Listen("AFTER_MESSAGE", framework::Callback::Anonymous([&](const engine::Args&) { order.push_back("event"); }));
    server_.SendMessage(R"({"cmd":"q"})");
    // Again no pumping here, so that the frame below does the dispatch itself.
    ASSERT_TRUE(fishing::testing::Eventually([] { return NetCenter::inst().QueuedCount() == 1; }));
    // The first access creates the object that pumps on each frame.
    fishing::Global::inst();
    // After one frame only the message has been handled. The event that its handler posted still
    // waits, and arrives within the two frames that follow.
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"message"}));
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"message", "event"}));
}

}  // namespace
