/*
 * Runs NetSocket against an in-process TableServer over loopback TCP and checks what the socket
 * reports through its callbacks. The callbacks run on the socket's own threads and record into
 * Seen under its lock, while the test thread polls those records with Eventually. On connecting,
 * the server first sends a bare header whose number is the seed; payloads in both directions are
 * scrambled with it, and sends made earlier wait in buffers. TableServerTest uses the same
 * connection to test the table's answers. A socket has to be destroyed before the Seen object it
 * writes to.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <thread>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/devserver/TableServer.h"
#include "fishing/battle/net/NetCoder.h"
#include "fishing/battle/net/NetSocket.h"
#include "fishing/battle/tests/NetTestSupport.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Debug.h"
#include "platform/testing/EngineTest.h"

namespace {

using devserver::TableServer;
using fishing::JObject;
using fishing::NetSocket;
using fishing::testing::Eventually;

// Counts the entries of /proc/self/fd, which include the two dot entries and the descriptor opened
// for the listing itself. The number is therefore good for comparing two calls, not as an absolute
// count.
int OpenDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// What a socket reported, from its threads.
struct Seen {
    // Guards the fields below. It is not recursive, so a test that holds it must read the fields
    // directly; calling Messages, Ends, Connected or Connects there would deadlock.
    std::mutex lock;
    std::vector<bool> connects;
    std::vector<JObject> messages;
    int closes = 0;
    int errors = 0;
    bool refuse = false;

    // Leaves refuse as it is. Call this while no socket is running, or a late report from the
    // previous one would land in the new records.
    void Forget() {
        std::lock_guard g(lock);
        connects.clear();
        messages.clear();
        closes = errors = 0;
    }

    size_t Messages() {
        std::lock_guard g(lock);
        return messages.size();
    }
    int Ends() {
        std::lock_guard g(lock);
        return closes + errors;
    }
    // Looks at the first report alone: a failed attempt records one false, so this stays false
    // while Connects already gives 1.
    bool Connected() {
        std::lock_guard g(lock);
        return !connects.empty() && connects.front();
    }
    size_t Connects() {
        std::lock_guard g(lock);
        return connects.size();
    }
};

class NetSocketTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        capture_ = std::make_unique<engine::Debug::Capture>();
    }
    void TearDown() override {
        // The socket goes first: destroying it ends its threads, which the zero count then
        // confirms, so no callback can reach the fixture while the rest is taken down. With the
        // server stopped afterwards, its stopping is not reported as a closed connection.
        socket_.reset();
        fishing::EventCenter::inst().Reset();
        EXPECT_EQ(NetSocket::RunningThreadCount(), 0);
        server_.Stop();
        capture_.reset();
        EngineTest::TearDown();
    }

    // Without a port this starts server_ and connects to it. Connecting begins with the
    // constructor and goes on in the background, so a test waits for seen_.Connected() before it
    // relies on the seed.
    void Open(int port = -1) {
        if (port < 0) port = server_.Start();
        socket_ = std::make_unique<NetSocket>(
            "127.0.0.1", port,
            [this](bool ok) {
                std::lock_guard g(seen_.lock);
                seen_.connects.push_back(ok);
            },
            [this](JObject&& m, size_t) {
                std::lock_guard g(seen_.lock);
                seen_.messages.push_back(std::move(m));
                // False tells the socket that the message cannot be taken, which makes it end the
                // connection with an error.
                return !seen_.refuse;
            },
            [this] {
                std::lock_guard g(seen_.lock);
                ++seen_.errors;
            },
            [this] {
                std::lock_guard g(seen_.lock);
                ++seen_.closes;
            });
    }

    TableServer::Options Quiet() {
        TableServer::Options o;
        o.heartbeatMs = 3600 * 1000;  // heartbeats only when a test sends them
        o.fishGroupMs = 3600 * 1000;
        return o;
    }

    std::unique_ptr<engine::Debug::Capture> capture_;
    TableServer server_{Quiet()};
    Seen seen_;
    // Declared after seen_, so it is destroyed before the records its callbacks write to.
    std::unique_ptr<NetSocket> socket_;
};

TEST_F(NetSocketTest, TheFirstHeaderIsTheSeedAndFramesFollow) {
    for (int seed : {255, 0, 0xABCD}) {
        SCOPED_TRACE(seed);
        // Made inside the loop so that each seed gets a fresh server. The socket is reset at the
        // end of the body, before this server goes away.
        TableServer server([&] {
            auto o = Quiet();
            o.seed = seed;
            return o;
        }());
        seen_.Forget();
        Open(server.Start());
        ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
        EXPECT_EQ(socket_->seed(), seed);
        socket_->Send(R"({"cmd":"game","params":{"action":"sync_time"}})");
        ASSERT_TRUE(Eventually([&] { return seen_.Messages() >= 1; }));
        std::lock_guard g(seen_.lock);
        EXPECT_EQ(seen_.messages[0]["cmd"], "game");
        EXPECT_EQ(seen_.messages[0]["result"]["action"], "sync_time");
        socket_.reset();
    }
}

TEST_F(NetSocketTest, SendsBeforeTheSeedWaitAndAreScrambledWithIt) {
    server_.SetHoldSeeds(true);
    Open();
    ASSERT_TRUE(server_.WaitForAccepted(1));
    // Small frames pack into one buffer; a long one starts its own.
    socket_->Send(R"({"cmd":"game","params":{"action":"sync_time"}})");
    socket_->FireVerify(1, 2, 3, 4, 0.5f, 0.5f, 5);
    socket_->CatchVerify(1, 2, 3, 5, 4, 6, 0.f, 1.f);
    EXPECT_EQ(socket_->PendingBufferCount(), 1u);
    const std::string longText = R"({"cmd":"long","pad":")" + std::string(30000, 'p') + "\"}";
    socket_->Send(longText);
    socket_->CatchVerify2(1, 2, 3, 5, 4, 6, 0.f, 1.f);
    // The 30000-byte text does not join the first buffer, and the small frame after it does not
    // join the long one's, so three buffers hold five frames.
    EXPECT_EQ(socket_->PendingBufferCount(), 3u);
    EXPECT_FALSE(socket_->seedReceived());
    server_.SetHoldSeeds(false);
    // Every buffer is written once the seed is in, without another send to wake the thread.
    ASSERT_TRUE(server_.WaitForRequests(5));
    auto r = server_.Requests();
    // Order is kept across the buffers. The names and the text also show that the server could
    // unscramble the frames, although they were queued before the client knew the seed.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].cmd, "game_sync_time");
    EXPECT_EQ(r[1].cmd, "fire_verify");
    EXPECT_EQ(r[2].cmd, "catch_verify");
    EXPECT_EQ(r[3].text, longText);
    EXPECT_EQ(r[4].cmd, "catch_verify2");
    EXPECT_EQ(r[1].bytes.size(), 32u);
    EXPECT_EQ(r[2].bytes.size(), 34u);
}

TEST_F(NetSocketTest, LargeFramesBothWays) {
    Open();
    ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
    // The largest payload a header can say goes out whole; one byte more is refused.
    std::string biggest = R"({"cmd":"big","pad":")";
    // The prefix has 20 characters and the closing quote and brace 2, so 65535 - 20 - 2 leaves
    // 65513 letters of padding.
    biggest += std::string(65535 - biggest.size() - 2, 'q') + "\"}";
    ASSERT_EQ(biggest.size(), 65535u);
    socket_->Send(biggest);
    EXPECT_THROW(socket_->Send(biggest + " "), std::length_error);
    ASSERT_TRUE(server_.WaitForRequests(1));
    EXPECT_EQ(server_.Requests()[0].text, biggest);

    // A received frame of 65,535 bytes: stored deflate blocks make the size exact.
    std::string text;
    std::vector<uint8_t> z;
    // Level 0 stores the text uncompressed, but the wrapper and block headers add some bytes. How
    // many depends on how zlib splits the blocks, so the loop shortens the text until the stream
    // has exactly 65535 bytes. The 22 is the JSON around the padding, which makes the text n bytes
    // long.
    for (size_t n = 65535; n > 65400; --n) {
        text = R"({"cmd":"big","pad":")" + std::string(n - 22, 'r') + "\"}";
        uLongf size = compressBound(static_cast<uLong>(text.size()));
        z.assign(size, 0);
        ASSERT_EQ(compress2(z.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 0),
                  Z_OK);
        z.resize(size);
        if (z.size() == 65535) break;
    }
    ASSERT_EQ(z.size(), 65535u);
    server_.SendRaw(TableServer::Frame(socket_->seed(), z));
    ASSERT_TRUE(Eventually([&] { return seen_.Messages() >= 2; }));  // the server's reply to "big", then this
    std::lock_guard g(seen_.lock);
    EXPECT_EQ(seen_.messages[0]["cmd"], "error");
    EXPECT_EQ(seen_.messages[1]["pad"].get<std::string>().size(), text.size() - 22);
    EXPECT_EQ(seen_.errors, 0);
}

TEST_F(NetSocketTest, EmptyFrameIsTheHeartbeat) {
    Open();
    ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
    server_.SendEmptyFrame();
    // Frames arrive in order, so once this message is in, the empty frame before it has been
    // handled too, and a count of one is conclusive.
    server_.SendMessage(R"({"cmd":"after_beat"})");
    ASSERT_TRUE(Eventually([&] { return seen_.Messages() >= 1; }));
    EXPECT_EQ(seen_.Messages(), 1u);  // the empty frame is no message
    std::vector<std::string> events;
    // The listeners are added after the events were raised and still receive them, because
    // EventCenter hands events over in Update, on the test's thread. That also lets the lambdas
    // fill a local vector without a lock.
    fishing::EventCenter::Listen("SOCKET_RECV_HEARTBEAT", framework::Callback::Anonymous([&](const engine::Args&) {
                                     events.push_back("beat");
                                 }));
    fishing::EventCenter::Listen("SOCKET_CONNECT_FINISH", framework::Callback::Anonymous([&](const engine::Args&) {
                                     events.push_back("finish");
                                 }));
    fishing::EventCenter::inst().Update();
    fishing::EventCenter::inst().Update();
    EXPECT_EQ(events, (std::vector<std::string>{"finish", "beat"}));
}

// Every way a connection can end reports exactly one end, and nothing after it.
TEST_F(NetSocketTest, EachFaultEndsTheConnectionOnce) {
    struct Case {
        const char* name;
        // Gets the seed because a hand-made payload has to be scrambled with it to arrive as
        // intended; a raw header needs none.
        std::function<void(TableServer&, int32_t seed)> act;
        bool close;  // else an error
        const char* log;
    };
    const Case cases[] = {
        {"peer close", [](TableServer& s, int32_t) { s.CloseConnections(); }, true, "server closed"},
        {"garbage header", [](TableServer& s, int32_t) { s.SendRaw({'z', 'z', '!', '!'}); }, false, "not hexadecimal"},
        {"payload that does not inflate",
         [](TableServer& s, int32_t seed) { s.SendRaw(TableServer::Frame(seed, {'n', 'o', 't', 'z'})); }, false,
         "does not inflate"},
        {"binary message shorter than its count",
         [](TableServer& s, int32_t) {
             // The fixed fields take 15 bytes after the tag and code. Three items of 6 bytes would
             // need 18 more, and just 6 follow.
             s.SendBinary({0x24, 0x66, 0x73, 5, 1, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1});
         },
         false, "shorter than its fields"},
        {"inflates past 64 KiB",
         [](TableServer& s, int32_t) { s.SendMessage(R"({"cmd":"x","pad":")" + std::string(70000, 'z') + "\"}"); },
         false, "more than 65536"},
        {"JSON that is not an object", [](TableServer& s, int32_t) { s.SendMessage("[1,2,3]"); }, false,
         "not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableServer server(Quiet());
        seen_.Forget();
        capture_->Clear();
        Open(server.Start());
        ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
        c.act(server, socket_->seed());
        // Sent after the fault to the same client, so the empty message list below shows that
        // nothing is delivered once the connection has failed.
        server.SendMessage(R"({"cmd":"never_seen"})");
        ASSERT_TRUE(Eventually([&] { return seen_.Ends() >= 1; }));
        // Both threads have to finish by themselves here, before the socket is stopped or
        // destroyed.
        EXPECT_TRUE(Eventually([&] { return NetSocket::RunningThreadCount() == 0; }));
        {
            // The inner scope releases the lock before Ends takes it again further down.
            std::lock_guard g(seen_.lock);
            EXPECT_EQ(seen_.closes, c.close ? 1 : 0);
            EXPECT_EQ(seen_.errors, c.close ? 0 : 1);
            EXPECT_TRUE(seen_.messages.empty());
        }
        EXPECT_TRUE(capture_->Contains(engine::LogType::Warning, c.log));
        EXPECT_TRUE(socket_->ended());
        socket_->Send("{}");  // dropped: the connection has ended
        EXPECT_EQ(socket_->PendingBufferCount(), 0u);
        socket_.reset();
        // Destroying a socket that has already ended must not report a second end.
        EXPECT_EQ(seen_.Ends(), 1);
    }
}

TEST_F(NetSocketTest, RefusedMessageEndsTheConnectionWithAnError) {
    // Set before Open, while no socket thread exists, so the lock is not needed.
    seen_.refuse = true;
    Open();
    ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
    server_.SendMessage(R"({"cmd":"one_too_many"})");
    ASSERT_TRUE(Eventually([&] { return seen_.Ends() >= 1; }));
    std::lock_guard g(seen_.lock);
    EXPECT_EQ(seen_.errors, 1);
    EXPECT_TRUE(capture_->Contains(engine::LogType::Warning, "receive queue is full"));
}

TEST_F(NetSocketTest, PendingBytesAreBounded) {
    server_.SetHoldSeeds(true);
    Open();
    ASSERT_TRUE(server_.WaitForAccepted(1));
    const std::string chunk(65535, 'w');
    // 65539 is a full payload of 65535 plus its header. The division rounds down, so one frame
    // more than fit would pass the limit. Each of these long frames has a buffer of its own, which
    // is why the buffer count can be compared with a frame count.
    const size_t fit = NetSocket::kMaxPendingBytes / 65539;
    for (size_t i = 0; i < fit + 3; ++i) socket_->Send(chunk);
    EXPECT_EQ(socket_->PendingBufferCount(), fit);  // the rest was dropped
    server_.SetHoldSeeds(false);
    // Send gives its caller no sign of a dropped frame; the overflow shows up as an error end of
    // the connection.
    ASSERT_TRUE(Eventually([&] { return seen_.Ends() >= 1; }));
    std::lock_guard g(seen_.lock);
    EXPECT_EQ(seen_.errors, 1);
    EXPECT_TRUE(capture_->Contains(engine::LogType::Warning, "the server does not read"));
}

TEST_F(NetSocketTest, AfterStopNothingIsReportedAndNothingWaits) {
    server_.SetHoldSeeds(true);
    Open();
    ASSERT_TRUE(server_.WaitForAccepted(1));
    socket_->Send(R"({"cmd":"queued"})");
    EXPECT_EQ(socket_->PendingBufferCount(), 1u);
    // The seed has not come yet, so Stop has to end threads that are still waiting for it, and it
    // discards the queued buffer instead of waiting to write it.
    socket_->Stop();
    EXPECT_EQ(socket_->PendingBufferCount(), 0u);
    EXPECT_EQ(NetSocket::RunningThreadCount(), 0);
    // From here on the server releases the seed, sends a message and closes. A socket that was
    // still listening would report these, so the zero counts at the end prove that Stop cut the
    // callbacks off.
    server_.SetHoldSeeds(false);
    server_.SendMessage(R"({"cmd":"late"})");
    server_.CloseConnections();
    socket_->Send(R"({"cmd":"after_stop"})");
    EXPECT_EQ(socket_->PendingBufferCount(), 0u);
    socket_->Stop();  // a second stop is harmless
    socket_.reset();
    EXPECT_EQ(seen_.Connects(), 0u);
    EXPECT_EQ(seen_.Ends(), 0);
    EXPECT_EQ(seen_.Messages(), 0u);
}

TEST_F(NetSocketTest, StopWhileOpenJoinsBothThreads) {
    Open();
    ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
    // Gives the sending thread work, so that Stop may meet it in the middle of a write. A stop
    // asked for locally is neither a close nor an error, hence no end is counted.
    for (int i = 0; i < 200; ++i) socket_->FireVerify(1, 2, 3, 4, 0.5f, 0.5f, i);
    socket_->Stop();
    EXPECT_EQ(NetSocket::RunningThreadCount(), 0);
    EXPECT_EQ(seen_.Ends(), 0);
}

TEST_F(NetSocketTest, FailedConnectReportsOnceAndLeaksNothing) {
    // Starting and stopping the server yields a port number at which a connection then fails.
    // Descriptors are counted after the stop, so the server's own do not enter into the
    // comparison.
    const uint16_t port = server_.Start();
    server_.Stop();  // nothing listens there now
    const int before = OpenDescriptors();
    Open(port);
    ASSERT_TRUE(Eventually([&] { return seen_.Connects() >= 1; }));
    EXPECT_TRUE(Eventually([&] { return NetSocket::RunningThreadCount() == 0; }));
    socket_.reset();
    EXPECT_FALSE(seen_.Connected());
    // A failed attempt is reported through the connect callback with false, and not as an end as
    // well.
    EXPECT_EQ(seen_.Ends(), 0);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(capture_->Contains(engine::LogType::Warning, "ConnectCallback EndConnect exception"));
}

// The stand-in table as the battle plays against it, through the client's own connection.
class TableServerTest : public NetSocketTest {
protected:
    // Sends one request and waits for the first message after it with that "cmd".
    JObject Ask(const std::function<void()>& send, const std::string& cmd) {
        // Remembers how many messages had arrived before sending, so that an older reply with the
        // same cmd is not taken for the new one. The caller must not hold seen_.lock. On a timeout
        // the test is marked failed and a null object is returned.
        const size_t before = seen_.Messages();
        send();
        JObject found;
        EXPECT_TRUE(Eventually([&] {
            std::lock_guard g(seen_.lock);
            for (size_t i = before; i < seen_.messages.size(); ++i)
                if (seen_.messages[i].value("cmd", "") == cmd) {
                    found = seen_.messages[i];
                    return true;
                }
            return false;
        })) << "no " << cmd;
        return found;
    }
    // Takes the next game message for the reply without looking at its action, so other game
    // messages, such as fish groups, must not arrive in between.
    JObject Enter(int64_t userId) {
        return Ask([&] {
            socket_->Send(R"({"cmd":"game","params":{"action":"enter_table","userId":)" + std::to_string(userId) + "}}");
        }, "game");
    }
};

TEST_F(TableServerTest, FireVerification) {
    TableServer server([&] {
        auto o = Quiet();
        // A shot with weapon 1 costs 10, so 25 pays for two and leaves 5, too little for a third.
        o.startGold = 25;
        return o;
    }());
    Open(server.Start());
    ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
    const JObject entered = Enter(42).value("result", JObject::object());
    ASSERT_EQ(entered.value("code", -1), 0);
    const int64_t table = entered["tableId"].get<int64_t>();
    const int seat = entered["seatId"].get<int>();
    struct Case {
        const char* name;
        int64_t user, table;
        int seat;
        float x, y;
        int bullet, reason;
        int64_t totalGold;
    };
    // Ordered comparisons with NaN are false, so a check that asks whether a coordinate lies
    // beyond an edge would let it pass; the row using it guards against that.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows share one table and depend on their order. Refused shots change neither the gold
    // nor the bullets in flight: bullet 1 is refused seven times and then taken, which brings 25
    // to 15. Using it again gives reason 3, and bullet 2 brings 15 to 5. Aim is measured from the
    // centre of the screen with the edges at 0.5 included, so the corner at -0.5, 0.5 passes while
    // -0.51 does not.
    const Case cases[] = {
        {"another user", 43, table, seat, 0.5f, 0.5f, 1, 1, 25},
        {"another table", 42, table + 1, seat, 0.5f, 0.5f, 1, 1, 25},
        {"another seat", 42, table, seat + 1, 0.5f, 0.5f, 1, 1, 25},
        {"aim off the screen", 42, table, seat, 1.5f, 0.5f, 1, 4, 25},
        {"aim past the centred right edge", 42, table, seat, 0.75f, 0.f, 1, 4, 25},
        {"aim past the centred bottom edge", 42, table, seat, 0.f, -0.51f, 1, 4, 25},
        {"aim not a number", 42, table, seat, 0.5f, nan, 1, 4, 25},
        {"taken at a corner", 42, table, seat, -0.5f, 0.5f, 1, 0, 15},
        {"bullet in flight", 42, table, seat, 0.5f, 0.5f, 1, 3, 15},
        {"taken again", 42, table, seat, 0.5f, 0.5f, 2, 0, 5},
        {"not enough gold", 42, table, seat, 0.5f, 0.5f, 3, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JObject r = Ask([&] { socket_->FireVerify(c.user, c.table, c.seat, 1, c.x, c.y, c.bullet); }, "fire_response");
        EXPECT_EQ(r["cmd"], "fire_response");
        EXPECT_EQ(r["bulletId"], c.bullet);
        EXPECT_EQ(r["reason"], c.reason);
        EXPECT_EQ(r["gold"], c.reason == 0 ? -10 : 0);
        EXPECT_EQ(r["totalGold"], c.totalGold);
    }
}

TEST_F(TableServerTest, BadRequestsAreAnsweredAndABadClientDoesNotHurtOthers) {
    Open();
    ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
    // These requests are wrong in content but correctly framed, so the server answers each with an
    // error and the connection stays open for the next.
    for (const char* bad : {"not json", "[1]", R"({"cmd":5})", R"({"cmd":"game"})", R"({"cmd":"game","params":{"action":"dance"}})",
                            R"({"cmd":"game","params":{"action":"enter_table","userId":"x"}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Ask([&] { socket_->Send(bad); }, "error").value("cmd", ""), "error");
    }
    // A short binary message is answered too.
    EXPECT_EQ(Ask([&] { socket_->Send(std::string("$fs\x01", 4)); }, "error").value("cmd", ""), "error");

    // A second client that breaks the framing is closed; the first is still served.
    const int rude = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server_.port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(rude, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    char seed[4];
    // The server speaks first, so its four seed digits have to be read before the end of the
    // stream can be seen below. MSG_WAITALL keeps a partial read from being returned early.
    ASSERT_EQ(::recv(rude, seed, 4, MSG_WAITALL), 4);
    ASSERT_EQ(::send(rude, "zz!!", 4, MSG_NOSIGNAL), 4);
    char rest[16];
    // recv blocks until the server closes and then returns 0, so no polling is needed.
    EXPECT_EQ(::recv(rude, rest, sizeof rest, 0), 0);  // closed by the server
    ::close(rude);
    EXPECT_EQ(Enter(5).value("result", JObject::object()).value("code", -1), 0);
    EXPECT_TRUE(Eventually([&] { return server_.OpenConnections() == 1; }));
}

TEST_F(TableServerTest, ShotsAreBroadcastToTheOtherPlayersAndCatchesToAll) {
    TableServer server([&] {
        auto o = Quiet();
        o.fishGroupMs = 10;
        // A rate of 100 takes chance out of the catch, and the short interval above brings the
        // first fish group soon.
        o.catchPercent = 100;
        return o;
    }());
    const uint16_t port = server.Start();
    Open(port);
    ASSERT_TRUE(Eventually([&] { return seen_.Connected(); }));
    Seen other;
    // Declared after server and other, so it is destroyed before both. It is given no error or
    // close callback, so an end of this connection goes unrecorded.
    NetSocket second(
        "127.0.0.1", port,
        [&](bool ok) {
            std::lock_guard g(other.lock);
            other.connects.push_back(ok);
        },
        [&](JObject&& m, size_t) {
            std::lock_guard g(other.lock);
            other.messages.push_back(std::move(m));
            return true;
        },
        nullptr, nullptr);
    ASSERT_TRUE(Eventually([&] { return other.Connected(); }));
    const JObject me = Enter(1).value("result", JObject::object());
    ASSERT_TRUE(me.contains("tableId"));
    second.Send(R"({"cmd":"game","params":{"action":"enter_table","userId":2}})");
    // Returns a copy made under the lock, because the socket's thread may grow the vector at any
    // moment. The result is null when nothing matches, and an empty action matches on cmd alone.
    auto find = [](Seen& s, const std::string& cmd, const std::string& action = "") {
        std::lock_guard g(s.lock);
        for (const auto& m : s.messages)
            if (m["cmd"] == cmd && (action.empty() || (m.contains("result") && m["result"].value("action", "") == action)))
                return m;
        return JObject();
    };
    ASSERT_TRUE(Eventually([&] { return !find(other, "game", "enter_table").is_null(); }));
    EXPECT_NE(find(other, "game", "enter_table")["result"]["seatId"], me["seatId"]);
    ASSERT_TRUE(Eventually([&] { return !find(seen_, "game", "fish_group").is_null(); }));
    const int fish = find(seen_, "game", "fish_group")["result"]["fishesStartId"].get<int>();

    socket_->FireVerify(1, me["tableId"].get<int64_t>(), me["seatId"].get<int>(), 1, 0.25f, -0.25f, 9);
    ASSERT_TRUE(Eventually([&] { return !find(other, "fire_broadcast").is_null(); }));
    const JObject shot = find(other, "fire_broadcast");
    EXPECT_EQ(shot["seatId"], me["seatId"]);
    // Both coordinates are exact in binary, so the float that was sent and the double compared
    // here are equal.
    EXPECT_EQ(shot["x"], 0.25);
    EXPECT_EQ(shot["y"], -0.25);
    EXPECT_TRUE(find(seen_, "fire_broadcast").is_null());  // not to the shooter
    // The group swims within a second of its announcement; until then the catch fails.
    int bullet = 9;
    // The condition itself plays the game: each round tries to catch with the bullet fired last
    // and then fires the next, so the first round uses 9 and fires 10, the second uses 10 and
    // fires 11. It holds back until the opening shot has been answered, and the sleep spaces the
    // requests out.
    ASSERT_TRUE(Eventually([&] {
        if (!find(other, "catch_success").is_null()) return true;
        if (find(seen_, "fire_response").is_null()) return false;
        socket_->CatchVerify(1, me["tableId"].get<int64_t>(), me["seatId"].get<int>(), bullet, 1, fish, 0.f, 1.f);
        socket_->FireVerify(1, me["tableId"].get<int64_t>(), me["seatId"].get<int>(), 1, 0.25f, -0.25f, ++bullet);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
    }));
    EXPECT_FALSE(find(seen_, "catch_success").is_null());
    EXPECT_EQ(find(other, "catch_success")["seatId"], me["seatId"]);
}

}  // namespace
