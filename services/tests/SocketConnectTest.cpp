/*
 * Takes the client socket through connecting, the seed, the announcement, heartbeats, queued sends
 * and receives, failures, timed reconnects and teardown, mostly against an in-process HallServer.
 * The fixture records raised events, "RawMsg" texts, analytics names and log entries, and the
 * tests compare those lists exactly, order included. Two clocks are at work: the socket's threads
 * run in real time and are awaited with Eventually, while announcements, queued messages and
 * timers advance when Step ticks the engine. So a test usually waits for a state or a pending
 * count, steps, compares events_, and clears it before the next phase.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "apps/devserver/HallServer.h"
#include "framework/events/Notification.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/testing/EngineTest.h"
#include "services/account/AccountData.h"
#include "services/analytics/GaManager.h"
#include "services/config/ClientSettings.h"
#include "services/config/Configs.h"
#include "services/net/HeartBeat.h"
#include "services/net/JsonRequestData.h"
#include "services/net/SocketConnect.h"
#include "services/tests/WireVectors.h"

namespace {

using devserver::HallServer;
using framework::Callback;
using framework::Notification;
using services::HeartBeat;
using services::SCOKETSTATE;
using services::SocketConnect;
using Events = std::vector<std::string>;

// The first test searches the captured log for this exact text to prove that it is masked, so
// nothing else in the fixture may log it.
constexpr const char* kAuthorCode = "AC-7f3e9b2c41d8";

// The socket against the stand-in server on a free loopback port. Virtual time moves only
// when a test steps; network events are awaited in real time without stepping, so the
// timelines do not depend on how fast the machine is.
class SocketConnectTest : public engine::testing::EngineTest {
protected:
    // The log capture, the account and the listeners are in place before a test can connect, so
    // the first "SocketClose" and the first request are already recorded.
    void SetUp() override {
        EngineTest::SetUp();
        framework::MJDebug::ResetToConsoleOnly();
        capture_ = std::make_unique<engine::Debug::Capture>();
        services::Configs::SetStrClientId("android_test_client");
        auto account = services::AccountData::Instance();
        account->_userId = 4242;
        account->_authorCode = kAuthorCode;

        port_ = server_.Start();
        socket_ = SocketConnect::Instance();
        for (const char* name : {"SocketClose", "MSG_NET_RECONNECTED", "Connecting", "EVENT_TYPE_SOCKET_SUCCESS",
                                 "user_info", "RawMsg"}) {
            // Captured by value as a string, so the comparison with "RawMsg" below compares text
            // and not pointers.
            std::string n = name;
            Notification::Listen(name, Callback::Anonymous([this, n](const engine::Args& a) {
                                     events_.push_back(n);
                                     // The event name is pushed first, so one "RawMsg" adds an
                                     // entry to events_ and its text to raw_. Tests that check
                                     // order read events_, and tests that check content read raw_.
                                     if (n == "RawMsg") raw_.push_back(a.at(0).AsString());
                                 }),
                                 this);
        }
        // Counted apart from events_ because this event arrives without a step: tests wait for the
        // count while the engine stands still. It comes once per complete frame, even an empty one
        // or one that does not inflate.
        Notification::Listen("MSG_HEART_BEAT", Callback::Anonymous([this](const engine::Args&) { ++beats_; }), this);
        services::GaManager::InstallTecLogSink(
            [this](const std::string& e, const auto&, const auto&) { tecLog_.push_back(e); });
    }

    void TearDown() override {
        EngineTest::TearDown();  // destroys the socket: its threads are joined
        // Checked while the server is still up, so a thread that ended merely because its
        // connection went away cannot hide a missing join.
        EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
        server_.Stop();
        capture_.reset();
        services::GaManager::Reset();
        services::AccountData::DestorySingle();
        services::Configs::Reset();
        framework::MJDebug::Reset();
        // This wait, the resolve hook and the settings are static and outlive the fixture.
        // Restoring them here, not in the tests that change them, covers a test that returns early
        // on a failed ASSERT.
        SocketConnect::connectWaitMs = 6000;
        SocketConnect::SetResolveHookForTests(nullptr);
        services::ClientSettings::Reset();
    }

    // What the hall scripts do: "bind_user" on a new connection, the heartbeat on "user_info".
    void ActAsHallScripts(bool startHeartBeat = true) {
        // The listeners are added beside the recording ones from SetUp, so the events still land
        // in events_. "bind_user" is queued while the announcement is raised and goes out on the
        // following step. With startHeartBeat false the connection is bound but no heartbeat can
        // reconnect it, which isolates the socket's own timers.
        HeartBeat::Instance()->Init();
        Notification::Listen("EVENT_TYPE_SOCKET_SUCCESS", Callback::Anonymous([](const engine::Args&) {
                                 services::JsonRequestData::SendMsg(
                                     "bind_user", {{"authorCode", services::AccountData::Instance()->AuthorCode()},
                                                   {"mobile_model", "test"},
                                                   {"channel_id", "ddz"}});
                             }),
                             this);
        if (startHeartBeat)
            Notification::Listen("user_info", Callback::Anonymous([](const engine::Args&) {
                                     HeartBeat::Instance()->startHeartBeat();
                                 }),
                                 this);
    }

    // Ticks by exactly one fixed delta, the unit in which the tests count sent requests and raised
    // messages.
    static void Step() { engine::Engine::Tick(engine::Time::fixedDeltaTime()); }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Rounds to the nearest step, because the division can fall just short of a whole number:
    // 294.9999 must give 295 steps, not 294.
    static void Seconds(double s) { Steps(static_cast<int>(std::lround(s / engine::Time::fixedDeltaTime()))); }

    // Steps until the event is raised (at most maxSeconds of game time); the game time it took.
    double StepUntilEvent(const std::string& name, double maxSeconds = 20) {
        // The search covers all of events_, so a matching event left from earlier returns 0 at
        // once; clear the list first. On a timeout the result is about maxSeconds, which then
        // fails the caller's check of the time.
        const double start = engine::Time::time();
        while (std::find(events_.begin(), events_.end(), name) == events_.end() &&
               engine::Time::time() - start < maxSeconds)
            Step();
        return engine::Time::time() - start;
    }

    // Polls in real time, without stepping, for at most 60 s: only a failure waits that long, so a
    // loaded machine or a sanitizer build never fails it.
    static bool Eventually(const std::function<bool()>& done) {
        // The condition must be one that the threads can fulfil by themselves. Anything that needs
        // a step would wait out the whole minute, since no tick happens here.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Asks for at least n queued messages, because more may arrive between two polls. The messages
    // stay queued until a step raises them.
    bool Received(size_t n) {
        return Eventually([&] { return socket_->PendingReceiveCount() >= n; });
    }
    // Suits changes made by the connect or send thread. A change made by a timer needs steps
    // first.
    bool State(SCOKETSTATE s) {
        return Eventually([&] { return socket_->scoketState() == s; });
    }

    void Connect() { socket_->Connect("127.0.0.1", port_); }
    // Connected and announced; the events are cleared.
    void ConnectAndAnnounce() {
        // The helper returns void because the ASSERT macros leave the function with a plain
        // return.
        Connect();
        ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
        Step();
        // Connect raises "SocketClose" itself, before any step and even for the first connection;
        // the step adds the announcement. The whole list is compared, so events_ must be empty
        // when this helper is called.
        ASSERT_EQ(events_, (Events{"SocketClose", "EVENT_TYPE_SOCKET_SUCCESS"}));
        events_.clear();
    }
    // Raises every queued message and then `extra` more steps.
    void Drain(int extra = 2) {
        while (socket_->PendingReceiveCount() > 0) Step();
        // The extra steps would expose a message raised twice. Do not drain while
        // setLockState(true) is in force: the queue would not shrink and the loop above would not
        // end.
        Steps(extra);
    }

    // Counts entries that contain the fragment, not occurrences within an entry. The capture spans
    // the whole test, so tests that loop over cases compare with a count taken beforehand.
    size_t LogCount(const std::string& fragment) const {
        size_t n = 0;
        for (auto& e : capture_->Entries())
            if (e.text.find(fragment) != std::string::npos) ++n;
        return n;
    }

    HallServer server_;
    uint16_t port_ = 0;
    SocketConnect* socket_ = nullptr;
    std::unique_ptr<engine::Debug::Capture> capture_;
    Events events_;
    std::vector<std::string> raw_;
    std::vector<std::string> tecLog_;
    // Atomic because the count rises while the test thread is polling it.
    std::atomic<int> beats_{0};
    // The number of "req" requests the server had before the current case of the throwing-listener
    // test. The server's count runs on across cases, so each case expects this plus one.
    size_t requests_ = 0;
};

// The dump is compact with sorted keys, so equal arguments give equal bytes and whole texts can be
// compared: Msg("a") is {"cmd":"a","result":{"n":0}}, 28 characters.
std::string Msg(const std::string& cmd, int n = 0) {
    return nlohmann::json{{"cmd", cmd}, {"result", {{"n", n}}}}.dump();
}

TEST_F(SocketConnectTest, ConnectBindHeartbeatSilenceReconnect) {
    ActAsHallScripts();
    server_.SetHoldSeeds(true);  // connecting until the test lets the seed go
    Connect();
    // The server has accepted but the state is still connecting: a TCP connection alone is not
    // success, the seed completes it.
    ASSERT_TRUE(Eventually([&] { return server_.Accepted() == 1; }));
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTING);
    server_.SetHoldSeeds(false);
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    EXPECT_EQ(socket_->Seed(), server_.LastSeed());
    // The watch for "user_info" is already armed at success, before the announcement is raised.
    EXPECT_TRUE(socket_->IsHeartChecker());

    Step();  // announced; the scripts queue "bind_user"
    Step();  // sent
    ASSERT_TRUE(Eventually([&] { return server_.CountOf("bind_user") == 1; }));
    auto bind = nlohmann::json::parse(server_.Requests().back().text);
    EXPECT_EQ(bind["vid"], "2.7");
    EXPECT_EQ(bind["params"]["authorCode"], kAuthorCode);
    // The script does not pass a user id, so it is added on the way out; 4242 comes from the
    // account filled in SetUp.
    EXPECT_EQ(bind["params"]["userId"], 4242);
    // The request is logged, its author code masked.
    EXPECT_EQ(LogCount("socket send==>"), 1u);
    EXPECT_EQ(LogCount(kAuthorCode), 0u);

    ASSERT_TRUE(Received(1));
    Step();  // "user_info" raised: the watch ends and the heartbeat starts and sends at once
    EXPECT_FALSE(socket_->IsHeartChecker());
    // The heartbeat starts in the step just taken, so the 12 seconds checked below count from its
    // first beat.
    const double started = engine::Time::time();
    ASSERT_TRUE(Eventually([&] { return server_.CountOf("heart_beat") == 1; }));
    ASSERT_TRUE(Received(1));
    Step();
    // The bind reply is raised twice, first under its own name and then as "RawMsg". The second
    // "RawMsg" is the reply to the heartbeat.
    EXPECT_EQ(events_, (Events{"SocketClose", "EVENT_TYPE_SOCKET_SUCCESS", "user_info", "RawMsg", "RawMsg"}));
    EXPECT_NE(raw_.at(0).find("\"user_info\""), std::string::npos);
    EXPECT_NE(raw_.at(1).find("\"heart_beat\""), std::string::npos);
    EXPECT_EQ(LogCount("socket send==>"), 1u);  // heartbeats are not logged
    events_.clear();

    // The server goes silent: three more heartbeats, and the fourth pass reconnects.
    server_.SetReply(HallServer::Reply::Silent);
    // Starts at one for the heartbeat that went out together with "user_info".
    size_t heartbeats = 1;
    while (events_.empty() && engine::Time::time() - started < 20) {
        // A count that falls across a step means that a queued heartbeat was handed over for
        // sending. Waiting for the server to see it keeps game time from running ahead of the
        // network.
        const size_t pending = socket_->PendingSendCount();
        Step();
        // Let each heartbeat reach the server before time moves on.
        if (events_.empty() && socket_->PendingSendCount() < pending) {
            ++heartbeats;
            ASSERT_TRUE(Eventually([&] { return server_.CountOf("heart_beat") == heartbeats; }));
        }
    }
    // Four passes in 12 s work out at 3 s a pass: three of them send, which with the first beat
    // makes 4 heartbeats, and the fourth reconnects.
    EXPECT_NEAR(engine::Time::time() - started, 12.0, 0.1);
    // A reconnect raises its own event first and then "SocketClose", which comes from the Connect
    // inside it. The new attempt is under way in the same step.
    EXPECT_EQ(events_, (Events{"MSG_NET_RECONNECTED", "SocketClose"}));
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTING);
    EXPECT_EQ(heartbeats, 4u);
    events_.clear();

    // The new connection is bound again; the heartbeat waits for its "user_info".
    server_.SetReply(HallServer::Reply::Normal);
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    // The heartbeat outlives the reconnect itself and stops in the step that announces the new
    // connection. Its timeout count is back at zero by then, so the old silence is not held
    // against the new connection.
    EXPECT_TRUE(HeartBeat::Instance()->IsRunning());
    Step();
    EXPECT_FALSE(HeartBeat::Instance()->IsRunning());
    EXPECT_EQ(HeartBeat::Instance()->timeoutNum(), 0);
    Step();
    ASSERT_TRUE(Received(1));
    Step();
    EXPECT_EQ(events_, (Events{"EVENT_TYPE_SOCKET_SUCCESS", "user_info", "RawMsg"}));
    EXPECT_EQ(server_.Accepted(), 2);
    EXPECT_EQ(server_.CountOf("bind_user"), 2u);
    // One entry per announced connection; the list was not cleared in between, so both are here.
    EXPECT_EQ(tecLog_, (Events{"BILOG_EVENT_SCOKET_FIXEDUPDATE_SUCCESS", "BILOG_EVENT_SCOKET_FIXEDUPDATE_SUCCESS"}));
}

TEST_F(SocketConnectTest, WireBytesForSeedZero) {
    server_.SetSeed(0);
    ConnectAndAnnounce();
    EXPECT_EQ(socket_->Seed(), 0);
    socket_->Send("abc");
    Step();
    ASSERT_TRUE(Eventually([&] { return server_.Requests().size() == 1; }));
    auto r = server_.Requests().front();
    // The header is the payload length as four hex digits in ASCII, here "0003". The three payload
    // bytes keep their number but are scrambled, even with a seed of zero.
    EXPECT_EQ(r.wire, (std::vector<uint8_t>{'0', '0', '0', '3', 0xF9, 0xD6, 0x47}));
    EXPECT_EQ(r.text, "abc");
}

TEST_F(SocketConnectTest, OneRequestPerStepInOrder) {
    ConnectAndAnnounce();
    for (int i = 0; i < 3; ++i) socket_->Send(Msg("req", i));
    Step();
    ASSERT_TRUE(Eventually([&] { return server_.Requests().size() == 1; }));
    // Of three queued requests one left with the step, so two remain. A burst is spread over steps
    // and not written at once.
    EXPECT_EQ(socket_->PendingSendCount(), 2u);
    Steps(2);
    ASSERT_TRUE(Eventually([&] { return server_.Requests().size() == 3; }));
    auto requests = server_.Requests();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[i].text, Msg("req", i));
}

TEST_F(SocketConnectTest, FrameShapesReachRawMsgOnceAndInOrder) {
    // The raw field lists the texts a case must raise, without the closing "end" message. The
    // beats field counts its frames, including those that raise no text.
    struct Case {
        const char* what;
        std::function<void(HallServer&)> send;
        Events raw;
        int beats;
    };
    // Some numbers in the table: a split at 2 cuts the four-byte header in half, and a split at 9
    // falls five bytes into the payload. The NUL case passes 13 explicitly, 11 characters and two
    // NULs, since a plain literal would stop at the first. In the UTF-8 case the lead byte C3 has
    // no continuation byte and FF is never valid, so each becomes one U+FFFD while the bracket
    // between them survives.
    const Case cases[] = {
        {"two frames in one read", [](HallServer& s) { s.SendMessages({Msg("a"), Msg("b")}); }, {Msg("a"), Msg("b")}, 2},
        {"split inside the header", [](HallServer& s) { s.SendMessageSplit(Msg("a"), 2); }, {Msg("a")}, 1},
        {"split inside the payload", [](HallServer& s) { s.SendMessageSplit(Msg("a"), 9); }, {Msg("a")}, 1},
        {"empty frame", [](HallServer& s) { s.SendEmptyFrame(); }, {}, 1},
        {"trailing NULs are stripped",
         [](HallServer& s) { s.SendMessage(std::string_view("{\"cmd\":\"z\"}\0\0", 13)); },
         {"{\"cmd\":\"z\"}"},
         1},
        {"broken UTF-8 becomes U+FFFD", [](HallServer& s) { s.SendMessage("{\"t\":\"\xC3(\xFF\"}"); },
         {"{\"t\":\"\xEF\xBF\xBD(\xEF\xBF\xBD\"}"}, 1},
        {"payload that does not inflate", [](HallServer& s) { s.SendBadPayload(); }, {}, 1},
        {"upper-case header",
         [](HallServer& s) {
             // Pad until the length has a hex letter.
             std::string text = Msg("a");
             std::vector<uint8_t> frame;
             // Adds one space at a time until the compressed length contains one of a to f.
             // Trailing spaces leave the JSON valid, and without a letter the upper-case step
             // below would change nothing.
             for (;; text += " ") {
                 frame = HallServer::EncodeFrame(s.LastSeed(), HallServer::Compress(text));
                 if (std::string(frame.begin(), frame.begin() + 4).find_first_of("abcdef") != std::string::npos) break;
             }
             // Touches the four header bytes alone; the payload after them is scrambled and must
             // stay as it is.
             for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(std::toupper(frame[i]));
             s.SendRaw(frame);
         },
         {"<padded>"},
         1},
    };
    ConnectAndAnnounce();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        raw_.clear();
        beats_ = 0;
        c.send(server_);
        server_.SendMessage(Msg("end"));  // the stream is still in step after the case
        // The extra one is the "end" frame. The pending count would not do here, because an empty
        // or broken frame queues nothing.
        ASSERT_TRUE(Eventually([&] { return beats_.load() == c.beats + 1; }));
        Drain();
        ASSERT_FALSE(raw_.empty());
        EXPECT_EQ(raw_.back(), Msg("end"));
        raw_.pop_back();
        // The number of added spaces is known only inside the lambda, so this case carries a
        // marker and its text is compared up to the end of the unpadded message.
        if (!c.raw.empty() && c.raw[0] == "<padded>") {
            ASSERT_EQ(raw_.size(), 1u);
            EXPECT_EQ(raw_[0].substr(0, Msg("a").size()), Msg("a"));
        } else {
            EXPECT_EQ(raw_, c.raw);
        }
    }
}

TEST_F(SocketConnectTest, LockHoldsMessagesThenReleasesOnePerStep) {
    ConnectAndAnnounce();
    socket_->setLockState(true);
    server_.SendMessages({Msg("m", 0), Msg("m", 1), Msg("m", 2)});
    // The lock does not stop receiving: the messages pile up in the queue while steps raise none
    // of them.
    ASSERT_TRUE(Received(3));
    Steps(10);
    EXPECT_TRUE(raw_.empty());
    EXPECT_EQ(socket_->PendingReceiveCount(), 3u);
    socket_->setLockState(false);
    // The exact size after each step shows both halves of the rule: one message per step, and the
    // backlog is not released in a burst.
    for (int i = 0; i < 3; ++i) {
        Step();
        ASSERT_EQ(raw_.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(raw_.back(), Msg("m", i));
    }
}

TEST_F(SocketConnectTest, ManyMessagesInMixedShapesNoneLostNoneTwice) {
    ConnectAndAnnounce();
    Events expected;
    for (int i = 0; i < 60; i += 3) {
        server_.SendMessages({Msg("n", i), Msg("n", i + 1)});
        // Over the rounds the split point takes each value from 1 to 7, for example i = 0 gives 1,
        // i = 3 gives 4 and i = 6 gives 7. That covers cuts inside the header, exactly behind it
        // and inside the payload.
        server_.SendMessageSplit(Msg("n", i + 2), static_cast<size_t>(1 + i % 7));
        server_.SendEmptyFrame();
        for (int k = 0; k < 3; ++k) expected.push_back(Msg("n", i + k));
    }
    // There are 20 rounds of two joined frames, one split frame and one empty frame, 4 frames
    // each, so 80 in all. The empty ones count here but add nothing to the expected list.
    ASSERT_TRUE(Eventually([&] { return beats_.load() == 80; }));
    Drain();
    EXPECT_EQ(raw_, expected);
}

TEST_F(SocketConnectTest, BytesAfterTheSeedStartTheFirstFrame) {
    // The seed and a whole frame in one write, and the seed itself split over two writes.
    for (bool splitSeed : {false, true}) {
        SCOPED_TRACE(splitSeed ? "split seed" : "seed and frame together");
        // The seed is fixed beforehand because the frame that follows it has to be encoded with it
        // before the client connects.
        server_.SetSeed(0x1234);
        server_.SetSplitSeed(splitSeed);
        server_.SetAfterSeed(HallServer::EncodeFrame(0x1234, HallServer::Compress(Msg("welcome"))));
        events_.clear();
        raw_.clear();
        // In the second round the first connection is still open, and Connect replaces it. One
        // "SocketClose" is raised either way.
        Connect();
        ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
        EXPECT_EQ(socket_->Seed(), 0x1234);
        ASSERT_TRUE(Received(1));
        Steps(2);
        // The welcome message was queued before the first step, yet the announcement still comes
        // ahead of it.
        EXPECT_EQ(events_, (Events{"SocketClose", "EVENT_TYPE_SOCKET_SUCCESS", "RawMsg"}));
        EXPECT_EQ(raw_, (Events{Msg("welcome")}));
    }
}

TEST_F(SocketConnectTest, NoUserInfoWithinThreeSecondsReconnects) {
    // The client binds as usual but the server withholds "user_info", so the watch is the one
    // thing that can end this connection.
    ActAsHallScripts(false);
    server_.SetReply(HallServer::Reply::NoUserInfo);
    ConnectAndAnnounce();
    const double announced = engine::Time::time();
    while (events_.empty()) Step();
    EXPECT_NEAR(engine::Time::time() - announced, 3.0, 0.05);
    // The watch closes the connection and leaves it failed with its threads joined. The reconnect
    // is a separate stage 2 s later, about 5 s after the announcement.
    EXPECT_EQ(events_, (Events{"SocketClose"}));
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTFAILED);
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
    events_.clear();
    const double closed = engine::Time::time();
    while (events_.empty()) Step();
    EXPECT_NEAR(engine::Time::time() - closed, 2.0, 0.05);
    EXPECT_EQ(events_, (Events{"MSG_NET_RECONNECTED", "SocketClose"}));
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTING);
    EXPECT_EQ(tecLog_.back(), "BILOG_EVENT_SCOKET_FIXEDUPDATE_RECONNECT");
}

TEST_F(SocketConnectTest, RequestsBeforeTheAnnouncementAreDropped) {
    server_.SetHoldSeeds(true);
    Connect();
    socket_->Send(Msg("while connecting"));
    EXPECT_EQ(socket_->PendingSendCount(), 1u);
    server_.SetHoldSeeds(false);
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    // The state is already success but no step has announced it. A send in this window discards
    // itself and also the request queued while connecting.
    socket_->Send(Msg("up but not announced"));  // empties the queue
    EXPECT_EQ(socket_->PendingSendCount(), 0u);
    socket_->Send(Msg("again"));
    // This is the announcing step, and nothing queued before it survives it. A caller must
    // therefore send its first request from the announcement or later, as "after" does.
    Step();
    EXPECT_EQ(socket_->PendingSendCount(), 0u);
    socket_->Send(Msg("after"));
    Step();
    ASSERT_TRUE(Eventually([&] { return server_.Requests().size() == 1; }));
    EXPECT_EQ(server_.Requests()[0].text, Msg("after"));
}

TEST_F(SocketConnectTest, ReConnectIsANoOpBeforeAnyServerAndWhileConnecting) {
    // No server has been given yet, so there is no address to go back to: the state stays at none
    // and no event is raised.
    socket_->reConnect();
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_NONE);
    server_.SetHoldSeeds(true);
    Connect();
    socket_->reConnect();
    // The single event belongs to Connect. A reconnect that really ran would have added
    // "MSG_NET_RECONNECTED" and a second "SocketClose".
    EXPECT_EQ(events_, (Events{"SocketClose"}));
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTING);
}

TEST_F(SocketConnectTest, DisConnectStaysDisconnected) {
    ActAsHallScripts();
    ConnectAndAnnounce();
    Step();
    ASSERT_TRUE(Received(1));
    Step();  // "user_info": the heartbeat runs
    events_.clear();
    socket_->DisConnect();
    // Stopped by the test, so that the steps below exercise the socket's own timers alone.
    HeartBeat::Instance()->StopHeartBeat();
    EXPECT_EQ(events_, (Events{"SocketClose"}));
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
    EXPECT_FALSE(socket_->IsConnect());
    // Ten seconds outlast the 3 s watch, the 6 s connect timer and the 2 s reconnect delay, so any
    // of them still armed would show up.
    Seconds(10);
    EXPECT_EQ(events_, (Events{"SocketClose"}));
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_DISCONNECT);
    EXPECT_EQ(server_.Accepted(), 1);
}

TEST_F(SocketConnectTest, ServerThatClosesEndsReceivingWithoutAnEvent) {
    ActAsHallScripts(false);
    ConnectAndAnnounce();
    Step();
    ASSERT_TRUE(Received(1));
    // Without this step the watch would still be armed, and its close after 3 s would add an event
    // to a test that expects none.
    Step();  // "user_info": the watch is over
    events_.clear();
    server_.CloseConnections();
    ASSERT_TRUE(Eventually([&] { return !socket_->IsConnect(); }));
    Seconds(5);
    EXPECT_TRUE(events_.empty());
    // IsConnect and the state part ways here: the link is gone, but the state stays at success.
    // Nothing reconnects by itself, since no heartbeat was started.
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTSUCCESS);
    socket_->Send(Msg("waits"));
    Steps(3);
    // With the link gone a request is kept in the queue, neither sent nor dropped.
    EXPECT_EQ(socket_->PendingSendCount(), 1u);
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 1);  // the send thread, until Closed
    socket_->Closed();
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
}

TEST_F(SocketConnectTest, FailingHeartbeatListenerDoesNotStopReceiving) {
    // Registered under a different owner from the counter of SetUp, so the two listeners for this
    // event stay separate. It throws while the frame is being received, before any step.
    Notification::Listen("MSG_HEART_BEAT", Callback::Anonymous([](const engine::Args&) {
                             throw std::runtime_error("listener bug");
                         }),
                         &beats_);
    ConnectAndAnnounce();
    server_.SendMessages({Msg("a"), Msg("b")});
    ASSERT_TRUE(Received(2));
    Drain();
    EXPECT_EQ(raw_, (Events{Msg("a"), Msg("b")}));
    // One log entry per frame: the failure is caught frame by frame, and the second frame is still
    // read.
    EXPECT_EQ(LogCount("listener bug"), 2u);
}

TEST_F(SocketConnectTest, GarbageHeaderEndsReceivingOnly) {
    ConnectAndAnnounce();
    // These four bytes are not hex digits, so no length can be read and the start of the next
    // frame is lost. The receive thread logs and ends, which is why the good message sent later is
    // never raised.
    server_.SendRaw({'z', 'z', '!', '!'});
    ASSERT_TRUE(Eventually([&] { return LogCount("Failed to clientSocket error.") == 1; }));
    ASSERT_TRUE(Eventually([&] { return SocketConnect::RunningThreadCount() == 1; }));  // the send thread
    server_.SendMessage(Msg("lost"));
    Steps(5);
    EXPECT_TRUE(raw_.empty());
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTSUCCESS);
    // Unlike a close by the server, a header that cannot be read leaves IsConnect true, and the
    // send thread goes on.
    EXPECT_TRUE(socket_->IsConnect());
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 1);
}

TEST_F(SocketConnectTest, FailedSendFailsTheConnection) {
    ConnectAndAnnounce();
    server_.ResetConnections();
    // Waits until the client has noticed the reset, so that the send below meets a dead connection
    // and not one that still accepts bytes.
    ASSERT_TRUE(Eventually([&] { return LogCount("Failed to clientSocket error.") == 1; }));
    socket_->Send(Msg("into a reset connection"));
    Step();
    // The write happens on the send thread, so the failure may come after the step has returned
    // and has to be awaited.
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTFAILED));
    ASSERT_TRUE(Eventually([&] { return LogCount("send erro:") == 1; }));
    // A failed send changes the state silently. Listeners first hear of it from the reconnect 2 s
    // later.
    EXPECT_TRUE(events_.empty());
    EXPECT_NEAR(StepUntilEvent("MSG_NET_RECONNECTED"), 2.0, 0.05);
    EXPECT_EQ(events_, (Events{"MSG_NET_RECONNECTED", "SocketClose"}));
}

TEST_F(SocketConnectTest, RefusedConnectionRetriesEveryTwoSeconds) {
    server_.SetRefuse(true);
    Connect();
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTFAILED));
    Step();
    // The refusal is logged in the step after the attempt failed, together with the system's text
    // for it.
    EXPECT_EQ(LogCount("socket error "), 1u);
    EXPECT_EQ(LogCount("Connection refused"), 1u);
    events_.clear();
    EXPECT_NEAR(StepUntilEvent("MSG_NET_RECONNECTED"), 2.0, 0.05);
    // "Connecting" is kept for a connect that runs out of time, so a refused one must not raise
    // it.
    EXPECT_EQ(events_, (Events{"MSG_NET_RECONNECTED", "SocketClose"}));  // no "Connecting"
    // That attempt started while refusing; the one after it gets through.
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTFAILED));
    server_.SetRefuse(false);
    events_.clear();
    StepUntilEvent("MSG_NET_RECONNECTED");
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    Step();
    EXPECT_EQ(events_.back(), "EVENT_TYPE_SOCKET_SUCCESS");
}

TEST_F(SocketConnectTest, SeedThatComesLateAndOneThatNeverComes) {
    server_.SetSeedDelay(100);
    Connect();
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    Step();
    EXPECT_EQ(events_, (Events{"SocketClose", "EVENT_TYPE_SOCKET_SUCCESS"}));

    // No seed: the 6 s timer fails the attempt; the stuck connect thread is stopped by the
    // reconnect 2 s later and never reports the late success.
    server_.SetHoldSeeds(true);
    events_.clear();
    Connect();
    const double connected = engine::Time::time();
    ASSERT_TRUE(Eventually([&] { return server_.Accepted() == 2; }));
    // Brackets the 6 s timer: still connecting at 5.9 s, failed at 6.1 s.
    Seconds(5.9);
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTING);
    Seconds(0.2);
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTFAILED);
    server_.SetHoldSeeds(false);  // the late seed changes nothing
    StepUntilEvent("MSG_NET_RECONNECTED");
    // The 6 s timer and the 2 s reconnect delay add up to 8 s from the call to Connect.
    EXPECT_NEAR(engine::Time::time() - connected, 8.0, 0.05);
    // There is no success event between the two closes, which shows that the seed released late
    // was ignored.
    EXPECT_EQ(events_, (Events{"SocketClose", "MSG_NET_RECONNECTED", "SocketClose"}));
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    // One accept for the late seed, one for the stuck attempt and one for the reconnect.
    EXPECT_EQ(server_.Accepted(), 3);
}

TEST_F(SocketConnectTest, ConnectThatNeverCompletesRaisesConnecting) {
    // A listener whose accept queue is full drops new connection requests, so the TCP connect
    // itself hangs until the connect thread's wait runs out.
    SocketConnect::connectWaitMs = 200;
    // The wait set above runs in real time, and it is short so that the test does not sit through
    // the usual 6 s.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port is left at zero, so the kernel picks a free one, and getsockname reads it back
    // below.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // With a backlog of 0 Linux still keeps room for one finished connection, which the first
    // filler occupies.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    // The first filler takes the one place of the queue; the test waits until it has.
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because the later fillers are meant to hang and would otherwise block the
        // test itself.
        int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
        if (i == 0) {
            // The socket becomes writable when its handshake is done, so the queue is known to be
            // occupied before the client tries.
            pollfd p{f, POLLOUT, 0};
            ASSERT_EQ(::poll(&p, 1, 5000), 1);
        }
    }

    socket_->Connect("127.0.0.1", ntohs(a.sin_port));
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTFAILED));
    Step();
    // "Connecting" tells listeners that the attempt timed out. The refused connection above fails
    // without it.
    EXPECT_EQ(events_, (Events{"SocketClose", "Connecting"}));
    EXPECT_EQ(tecLog_, (Events{"BILOG_EVENT_SCOKET_FIXEDUPDATE_FAIL"}));
    // Ends the pending retry while the listener still exists, before the descriptors are closed.
    socket_->DisConnect();
    for (int f : fillers) ::close(f);
    ::close(listener);
}

TEST_F(SocketConnectTest, OversizeRequestFailsTheConnection) {
    ConnectAndAnnounce();
    // The header has four hex digits, so 65535 (FFFF) is the longest payload; 65536 would need a
    // fifth digit.
    socket_->Send(std::string(65536, 'a'));
    Step();
    // Read without waiting: the length is rejected within the step, before the request reaches the
    // send thread.
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTFAILED);
    EXPECT_EQ(LogCount("send error : "), 1u);
    // The oversize request is dropped. If it stayed queued, it would fail the next connection as
    // well.
    EXPECT_EQ(socket_->PendingSendCount(), 0u);
    EXPECT_NEAR(StepUntilEvent("MSG_NET_RECONNECTED"), 2.0, 0.05);
    EXPECT_EQ(events_, (Events{"MSG_NET_RECONNECTED", "SocketClose"}));
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    Step();
    socket_->Send(std::string(65535, 'b'));
    Step();
    ASSERT_TRUE(Eventually([&] { return server_.Requests().size() == 1; }));
    EXPECT_EQ(server_.Requests()[0].text.size(), 65535u);
    // Connections are numbered from 1, so 2 shows that the largest allowed request went over the
    // reconnected link.
    EXPECT_EQ(server_.Requests()[0].connection, 2);
}

TEST_F(SocketConnectTest, DestroyedWhileConnectedClosesAndJoins) {
    ConnectAndAnnounce();
    server_.SendMessages({Msg("x"), Msg("y")});
    ASSERT_TRUE(Received(2));
    engine::DestroyImmediate(socket_->gameObject());
    // The two waiting messages are discarded: destruction raises the close event and no "RawMsg".
    EXPECT_EQ(events_, (Events{"SocketClose"}));
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
    // GetInstance reports null after the destruction and does not create a new socket.
    EXPECT_EQ(SocketConnect::GetInstance(), nullptr);
}

TEST_F(SocketConnectTest, RepeatedConnectsWhileTheServerStreams) {
    ConnectAndAnnounce();
    std::atomic<bool> run{true};
    // Streams from its own thread, so frames may arrive in the middle of any close or reconnect
    // below.
    std::thread streamer([&] {
        for (int i = 0; run.load(); ++i) {
            server_.SendMessages({Msg("s", i), Msg("s", i + 1)});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 20; ++i) {
        socket_->reConnect();
        // Odd rounds wait until the connection is up. Even rounds go on at once, so the calls
        // below also hit attempts that are still connecting.
        if (i % 2) {
            ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
        }
        Steps(3);
        socket_->Send(Msg("ping", i));
        socket_->reConnect();
        socket_->Closed();
        socket_->reConnect();
    }
    // The streamer is stopped before the final disconnect, and the checks after it show that no
    // thread and no queued message is left from any of the rounds.
    run.store(false);
    streamer.join();
    socket_->DisConnect();
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
    EXPECT_EQ(socket_->PendingReceiveCount(), 0u);
}

TEST_F(SocketConnectTest, ActionQueueRunsOnTheNextStepInOrder) {
    std::vector<int> ran;
    // The actions are added from another thread but run in Step on the test thread, so the vector
    // needs no lock. The join makes sure that all of them are queued before the first step.
    std::thread([&] {
        SocketConnect::AddDelegate([&] {
            ran.push_back(1);
            // An action added while the queue is running waits for the following step, so actions
            // that queue further ones cannot hold a step forever.
            SocketConnect::AddDelegate([&] { ran.push_back(3); });  // next step
        });
        SocketConnect::AddDelegate(nullptr);
        SocketConnect::AddDelegate([&] {
            // The entry before the throw is kept, the exception is logged, and the action queued
            // for the next step still runs.
            ran.push_back(2);
            throw std::runtime_error("one failing action");
        });
    }).join();
    Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(LogCount("one failing action"), 1u);
    Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(SocketConnectTest, CheckIPReportsTheFamily) {
    EXPECT_EQ(socket_->CheckIP("127.0.0.1"), (std::vector<std::string>{"127.0.0.1"}));
    EXPECT_EQ(socket_->family(), services::AddressFamily::InterNetwork);
    EXPECT_EQ(LogCount("Connect InterNetworkV4"), 1u);
    EXPECT_EQ(socket_->CheckIP("::1"), (std::vector<std::string>{"::1"}));
    EXPECT_EQ(socket_->family(), services::AddressFamily::InterNetworkV6);
    // The top-level domain "invalid" is reserved and never resolves, so the name fails on any
    // network.
    EXPECT_THROW(socket_->CheckIP("no-such-host.invalid"), std::runtime_error);
}


// ---- what a server may send, and what the socket's listeners may do ----

// A server that sends more than may wait for the main thread: the queue is dropped, the error
// logged, the connection failed on the next step and reconnected 2 s later.
TEST_F(SocketConnectTest, ReceiveQueueOverItsBudgetFailsTheConnection) {
    // 16 KB on the wire that inflate to just under 16 MiB.
    const std::string bomb = "{\"cmd\":\"bomb\",\"pad\":\"" + std::string((size_t{16} << 20) - 64, ' ') + "\"}";
    // The text is 16,777,175 bytes, 41 short of 16 MiB, and compresses to under 20,000. The budget
    // thus has to count inflated bytes; the size on the wire would say nothing.
    const std::vector<uint8_t> bombPayload = HallServer::Compress(bomb);
    ASSERT_LT(bombPayload.size(), 20000u);
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        int frames;
        bool bombs;
        // Upper bounds, used by the case that stays within its budget. The other cases are judged
        // by the logged error and the emptied queue.
        size_t maxMessages, maxBytes;
        bool over;
    };
    const size_t kDefaultBytes = SocketConnect::kDefaultReceiveBudgetBytes;
    // Four bombs fit into 64 MiB with a few bytes to spare and the fifth does not. The message
    // limit is inclusive: 5 fit a budget of 5 and the sixth breaks it. In the last case 100
    // messages of 28 or 29 bytes make 2,890, well over 1,000.
    const Case cases[] = {
        {"frame bomb against the default 64 MiB", {}, 8, true, 10000, kDefaultBytes, true},
        {"20,000 small frames against the default 10,000 messages", {}, 20000, false, 10000, kDefaultBytes, true},
        {"a budget of 5 messages from the settings", {{"socket.receiveQueueMessages", "5"}}, 6, false, 5, kDefaultBytes,
         true},
        {"5 messages fit a budget of 5", {{"socket.receiveQueueMessages", "5"}}, 5, false, 5, kDefaultBytes, false},
        {"a byte budget from the settings", {{"socket.receiveQueueBytes", "1000"}}, 100, false, 10000, 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services::ClientSettings::EnsureLoaded();
        // The settings are in place before the connection is made, and the Reset at the end of the
        // round keeps them out of the next case.
        for (auto& [k, v] : c.settings) services::ClientSettings::Set(k, v);
        ConnectAndAnnounce();
        const size_t errorsBefore = LogCount("socket protocol error");
        std::vector<uint8_t> all;
        for (int i = 0; i < c.frames; ++i) {
            auto f = c.bombs ? HallServer::EncodeFrame(server_.LastSeed(), bombPayload)
                             : HallServer::EncodeFrame(server_.LastSeed(), HallServer::Compress(Msg("n", i)));
            // All frames go out as one buffer and no step runs meanwhile, so nothing leaves the
            // queue while they arrive.
            all.insert(all.end(), f.begin(), f.end());
        }
        server_.SendRaw(std::move(all));
        if (c.over) {
            // Exactly one more entry: the first breach ends receiving, so the frames behind it do
            // not log again.
            ASSERT_TRUE(Eventually([&] { return LogCount("socket protocol error") == errorsBefore + 1; }));
            EXPECT_EQ(socket_->PendingReceiveCount(), 0u);  // dropped at once
            EXPECT_EQ(socket_->PendingReceiveBytes(), 0u);
            raw_.clear();
            // The failure is queued before the error is logged, so the next step closes; a bound
            // well under the heartbeat watch keeps a late close from passing for this one.
            EXPECT_LT(StepUntilEvent("SocketClose", 1.0), 0.05);
            // Just the close is raised; none of the messages accepted before the breach reaches a
            // listener.
            EXPECT_EQ(events_, (Events{"SocketClose"}));
            EXPECT_TRUE(raw_.empty());
            EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTFAILED);
            EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
            events_.clear();
            EXPECT_NEAR(StepUntilEvent("MSG_NET_RECONNECTED"), 2.0, 0.05);
            ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
        } else {
            ASSERT_TRUE(Received(static_cast<size_t>(c.frames)));
            EXPECT_LE(socket_->PendingReceiveCount(), c.maxMessages);
            EXPECT_LE(socket_->PendingReceiveBytes(), c.maxBytes);
            raw_.clear();
            Drain();
            EXPECT_EQ(raw_.size(), static_cast<size_t>(c.frames));
            EXPECT_EQ(LogCount("socket protocol error"), errorsBefore);
        }
        // The disconnect raises "SocketClose" itself, so events_ is cleared after it.
        // ConnectAndAnnounce compares the whole list in the next round.
        socket_->DisConnect();
        events_.clear();
        services::ClientSettings::Reset();
    }
}

// The message being raised still counts against the budget until its listeners return: a
// listener that takes its time must not let the receive thread queue a second budget's worth.
TEST_F(SocketConnectTest, AMessageBeingRaisedCountsAgainstTheBudget) {
    struct Case {
        const char* what;
        size_t first, second;  // padding of the two messages
        bool over;
    };
    // The JSON around the padding adds 24 bytes to the first message and 25 to the second. Against
    // 5,000 bytes, 3,024 + 3,025 = 6,049 is too much, while 3,024 + 525 = 3,549 fits.
    const Case cases[] = {
        {"two halves of the budget do not fit together", 3000, 3000, true},
        {"a small second one fits beside the first", 3000, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services::ClientSettings::EnsureLoaded();
        services::ClientSettings::Set("socket.receiveQueueBytes", "5000");
        ConnectAndAnnounce();
        const size_t errorsBefore = LogCount("socket protocol error");
        const std::string first = nlohmann::json{{"cmd", "first"}, {"pad", std::string(c.first, 'a')}}.dump();
        const std::string second = nlohmann::json{{"cmd", "second"}, {"pad", std::string(c.second, 'b')}}.dump();
        bool sawSecond = false;
        // Its address serves as an owner of its own, so this listener can be removed without
        // touching those of the fixture.
        static int owner;
        Notification::Listen("RawMsg", Callback::Anonymous([&](const engine::Args& a) {
                                 // The second message must pass untouched, or raising it would
                                 // send yet another one.
                                 if (a.at(0).AsString() != first) return;
                                 // While the first is raised, the second arrives or breaks the budget.
                                 server_.SendMessage(second);
                                 // Blocks the step on purpose while the receive thread keeps
                                 // working. It ends when the second message is queued or when the
                                 // breach is logged, so both kinds of case finish quickly.
                                 sawSecond = Eventually([&] {
                                     return socket_->PendingReceiveCount() == 1 ||
                                            LogCount("socket protocol error") > errorsBefore;
                                 });
                             }),
                             &owner);
        server_.SendMessage(first);
        ASSERT_TRUE(Received(1));
        Step();
        // The lambda refers to variables of this round, so it has to go before they do.
        Notification::RemoveAll(&owner);
        ASSERT_TRUE(sawSecond);
        EXPECT_EQ(LogCount("socket protocol error"), errorsBefore + (c.over ? 1 : 0));
        EXPECT_EQ(socket_->PendingReceiveCount(), c.over ? 0u : 1u);
        // In the case that fits, the second message's bytes alone remain: the first one's share
        // was given back once its listeners had returned.
        EXPECT_EQ(socket_->PendingReceiveBytes(), c.over ? 0u : second.size());
        socket_->DisConnect();
        events_.clear();
        raw_.clear();
        services::ClientSettings::Reset();
    }
}

TEST_F(SocketConnectTest, MessagesNestedTooDeepAreDropped) {
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    ConnectAndAnnounce();
    server_.SendMessages({nested(30000), nested(512), nested(513), Msg("end")});
    // All four frames count as received, although two of them are dropped afterwards.
    ASSERT_TRUE(Eventually([&] { return beats_.load() == 4; }));
    Drain();
    // The limit is inclusive: 512 levels pass and 513 do not. The "end" message shows that a
    // dropped text does not end receiving.
    EXPECT_EQ(raw_, (Events{nested(512), Msg("end")}));
    EXPECT_EQ(LogCount("JSON nested deeper than 512 levels"), 2u);
}

// A listener that throws is logged with the event's name; the socket's own work goes on.
TEST_F(SocketConnectTest, ThrowingListenersDoNotStopTheSocketsWork) {
    struct Case {
        const char* event;
        std::function<void()> drive;
    };
    const Case cases[] = {
        {"RawMsg",
         [this] {
             // The step that raises the message still sends.
             ConnectAndAnnounce();
             server_.SendMessage(Msg("a"));
             ASSERT_TRUE(Received(1));
             socket_->Send(Msg("req"));
             Step();
             ASSERT_TRUE(Eventually([&] { return server_.CountOf("req") == requests_ + 1; }));
             EXPECT_EQ(raw_, (Events{Msg("a")}));
         }},
        {"user_info",
         [this] {
             // The message is still raised as "RawMsg" and the watch is over.
             ConnectAndAnnounce();
             // The test sends this message itself. Its "cmd" is what gets it raised under the
             // event name.
             server_.SendMessage(Msg("user_info"));
             ASSERT_TRUE(Received(1));
             socket_->Send(Msg("req"));
             Step();
             EXPECT_EQ(raw_, (Events{Msg("user_info")}));
             EXPECT_FALSE(socket_->IsHeartChecker());
             ASSERT_TRUE(Eventually([&] { return server_.CountOf("req") == requests_ + 1; }));
         }},
        {"SocketClose",
         [this] {
             // The failed watch still fails the connection, and its reconnect still connects.
             const int accepted = server_.Accepted();
             server_.SetReply(HallServer::Reply::NoUserInfo);
             Connect();
             ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
             Step();
             // Just past the 3 s watch and well short of the reconnect 2 s after it, so the failed
             // state can still be seen.
             Seconds(3.1);
             EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_CONNECTFAILED);
             StepUntilEvent("MSG_NET_RECONNECTED");
             ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
             // One accept for Connect and one for the automatic reconnect.
             EXPECT_EQ(server_.Accepted(), accepted + 2);
         }},
        {"MSG_NET_RECONNECTED",
         [this] {
             const int accepted = server_.Accepted();
             ConnectAndAnnounce();
             socket_->reConnect();
             ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
             // One accept for the first connection and one for the explicit reconnect, whose
             // announcement to listeners threw.
             EXPECT_EQ(server_.Accepted(), accepted + 2);
         }},
        {"EVENT_TYPE_SOCKET_SUCCESS",
         [this] {
             Connect();
             ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
             Step();  // announced
             socket_->Send(Msg("req"));
             Step();
             ASSERT_TRUE(Eventually([&] { return server_.CountOf("req") == requests_ + 1; }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        static const char owner = 0;
        Notification::Listen(c.event, Callback::Anonymous([](const engine::Args&) {
                                 throw std::runtime_error("listener bug");
                             }),
                             &owner);
        // Both baselines are taken before the case runs, because the server's requests and the
        // captured log carry over from earlier cases.
        requests_ = server_.CountOf("req");
        const size_t before = LogCount(std::string("socket event \"") + c.event + "\": a listener failed: listener bug");
        c.drive();
        // At least one, not exactly one, because a case can raise its event several times, as
        // "SocketClose" is on connecting, on failing and on reconnecting.
        EXPECT_GE(LogCount(std::string("socket event \"") + c.event + "\": a listener failed: listener bug"), before + 1);
        EXPECT_EQ(LogCount("SocketConnect.FixedUpdate"), 0u);  // nothing escaped the pump
        // Removed before the disconnect, so that the "SocketClose" raised by the cleanup does not
        // throw again.
        Notification::RemoveAll(&owner);
        socket_->DisConnect();
        // The "SocketClose" case leaves the server withholding "user_info"; the cases after it
        // need the normal replies.
        server_.SetReply(HallServer::Reply::Normal);
        events_.clear();
        raw_.clear();
    }
}

// A gate the test opens; waiters block until then.
struct Gate {
    // Guards both fields below. The one condition variable carries two signals, a waiter's arrival
    // and the opening, so both sides use notify_all and wait with a predicate.
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    // Counts arrivals and is not lowered when a waiter leaves.
    int waiting = 0;
    void Wait() {
        std::unique_lock l(m);
        ++waiting;
        cv.notify_all();
        // The predicate lets a waiter that comes after Open pass straight through; the gate does
        // not close again.
        cv.wait(l, [&] { return open; });
    }
    void Open() {
        std::lock_guard g(m);
        open = true;
        cv.notify_all();
    }
    bool AwaitWaiters(int n) {
        std::unique_lock l(m);
        // Returns false if the waiters have not arrived within a minute, so a failure ends the
        // test and does not hang it.
        return cv.wait_for(l, std::chrono::seconds(60), [&] { return waiting >= n; });
    }
};

TEST_F(SocketConnectTest, ClosedReturnsWhileTheNameIsStillResolving) {
    // Shared with the hook, so the gate stays alive for a resolving thread that may still be using
    // it when the test body ends.
    auto gate = std::make_shared<Gate>();
    SocketConnect::SetResolveHookForTests([gate](const std::string&) { gate->Wait(); });
    Connect();
    ASSERT_TRUE(gate->AwaitWaiters(1));
    // The gate is still shut here and is opened further down, so a Closed that waited for the
    // resolution would never return.
    socket_->Closed();  // before the fix, this joined the connect thread stuck in resolution
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_DISCONNECT);
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
    // The blocked resolution is counted here and not among the running threads, which lets a close
    // report zero threads while it is still pending.
    EXPECT_EQ(SocketConnect::PendingResolveCount(), 1);
    // One close comes from Connect and one from Closed.
    EXPECT_EQ(events_, (Events{"SocketClose", "SocketClose"}));

    // The resolution that finishes afterwards connects nowhere.
    gate->Open();
    ASSERT_TRUE(Eventually([] { return SocketConnect::PendingResolveCount() == 0; }));
    Steps(10);
    EXPECT_EQ(server_.Accepted(), 0);
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_DISCONNECT);
    EXPECT_EQ(events_, (Events{"SocketClose", "SocketClose"}));
    SocketConnect::SetResolveHookForTests(nullptr);

    // The next attempt resolves and connects as usual.
    events_.clear();
    ConnectAndAnnounce();
}

TEST_F(SocketConnectTest, ConnectionThatComesUpAfterClosedIsDroppedAndClosed) {
    server_.SetHoldSeeds(true);
    Connect();
    // Waits until the client's attempt has reached the server, so the close below hits an open
    // link that is waiting for its seed.
    ASSERT_TRUE(Eventually([&] { return server_.Accepted() == 1 && server_.OpenConnections() == 1; }));
    socket_->Closed();
    ASSERT_TRUE(Eventually([&] { return server_.OpenConnections() == 0; }));  // its socket was closed
    server_.SetHoldSeeds(false);
    // The seed is released and the steps give a late success the chance to surface; the state has
    // to stay disconnected.
    Steps(10);
    EXPECT_EQ(socket_->scoketState(), SCOKETSTATE::STATE_DISCONNECT);
    EXPECT_EQ(events_, (Events{"SocketClose", "SocketClose"}));
    EXPECT_EQ(SocketConnect::RunningThreadCount(), 0);
}

// The wire bytes of both directions against vectors made apart from both encoders: an
// upper-case seed and header, and frames long enough for the scramble table.
TEST_F(SocketConnectTest, FixedWireVectorsBothWays) {
    namespace wv = wire_vectors;
    // A bare listener takes the place of HallServer, because a server that shares a mistake with
    // the client would decode the client's bytes without complaint.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    socket_->Connect("127.0.0.1", ntohs(a.sin_port));
    int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // The seed and the first frame are sent as one buffer, so the bytes behind the seed must be
    // kept for the first frame.
    const auto hello = wv::Cat(wv::Text(wv::kSeedText), wv::LongNoticeFrame());
    // MSG_NOSIGNAL turns a broken connection into a failed ASSERT; otherwise SIGPIPE could end the
    // whole test program.
    ASSERT_EQ(::send(peer, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
    ASSERT_TRUE(State(SCOKETSTATE::STATE_CONNECTSUCCESS));
    EXPECT_EQ(socket_->Seed(), static_cast<int32_t>(wv::kSeed));
    ASSERT_TRUE(Received(1));
    Steps(2);
    EXPECT_EQ(raw_, (Events{wv::LongNotice()}));

    socket_->Send(wv::LongRequest());
    Step();
    const auto expected = wv::LongRequestFrame();
    std::vector<uint8_t> got;
    // TCP may deliver the frame in pieces, so bytes are collected until the expected length is
    // reached. The poll limits each wait to 5 s, and a peer that closes early gives 0 and fails
    // the check.
    while (got.size() < expected.size()) {
        pollfd p{peer, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 5000), 1);
        uint8_t buf[1024];
        ssize_t n = ::recv(peer, buf, sizeof buf, 0);
        ASSERT_GT(n, 0);
        got.insert(got.end(), buf, buf + n);
    }
    // Compares header and payload byte for byte, so a change in digit case, length or scrambling
    // fails here even if both encoders changed together.
    EXPECT_EQ(got, expected);
    socket_->DisConnect();
    ::close(peer);
    ::close(listener);
}

}  // namespace
