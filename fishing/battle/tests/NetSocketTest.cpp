#include <gtest/gtest.h>
#include <zlib.h>

#include <dirent.h>

#include <atomic>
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
    std::mutex lock;
    std::vector<bool> connects;
    std::vector<JObject> messages;
    int closes = 0;
    int errors = 0;
    bool refuse = false;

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
        socket_.reset();
        fishing::EventCenter::inst().Reset();
        EXPECT_EQ(NetSocket::RunningThreadCount(), 0);
        server_.Stop();
        capture_.reset();
        EngineTest::TearDown();
    }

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
    std::unique_ptr<NetSocket> socket_;
};

TEST_F(NetSocketTest, TheFirstHeaderIsTheSeedAndFramesFollow) {
    for (int seed : {255, 0, 0xABCD}) {
        SCOPED_TRACE(seed);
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
    EXPECT_EQ(socket_->PendingBufferCount(), 3u);
    EXPECT_FALSE(socket_->seedReceived());
    server_.SetHoldSeeds(false);
    // Every buffer is written once the seed is in, without another send to wake the thread.
    ASSERT_TRUE(server_.WaitForRequests(5));
    auto r = server_.Requests();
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
    biggest += std::string(65535 - biggest.size() - 2, 'q') + "\"}";
    ASSERT_EQ(biggest.size(), 65535u);
    socket_->Send(biggest);
    EXPECT_THROW(socket_->Send(biggest + " "), std::length_error);
    ASSERT_TRUE(server_.WaitForRequests(1));
    EXPECT_EQ(server_.Requests()[0].text, biggest);

    // A received frame of 65,535 bytes: stored deflate blocks make the size exact.
    std::string text;
    std::vector<uint8_t> z;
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
    server_.SendMessage(R"({"cmd":"after_beat"})");
    ASSERT_TRUE(Eventually([&] { return seen_.Messages() >= 1; }));
    EXPECT_EQ(seen_.Messages(), 1u);  // the empty frame is no message
    std::vector<std::string> events;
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
        server.SendMessage(R"({"cmd":"never_seen"})");
        ASSERT_TRUE(Eventually([&] { return seen_.Ends() >= 1; }));
        EXPECT_TRUE(Eventually([&] { return NetSocket::RunningThreadCount() == 0; }));
        {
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
        EXPECT_EQ(seen_.Ends(), 1);
    }
}

TEST_F(NetSocketTest, RefusedMessageEndsTheConnectionWithAnError) {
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
    const size_t fit = NetSocket::kMaxPendingBytes / 65539;
    for (size_t i = 0; i < fit + 3; ++i) socket_->Send(chunk);
    EXPECT_EQ(socket_->PendingBufferCount(), fit);  // the rest was dropped
    server_.SetHoldSeeds(false);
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
    socket_->Stop();
    EXPECT_EQ(socket_->PendingBufferCount(), 0u);
    EXPECT_EQ(NetSocket::RunningThreadCount(), 0);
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
    for (int i = 0; i < 200; ++i) socket_->FireVerify(1, 2, 3, 4, 0.5f, 0.5f, i);
    socket_->Stop();
    EXPECT_EQ(NetSocket::RunningThreadCount(), 0);
    EXPECT_EQ(seen_.Ends(), 0);
}

TEST_F(NetSocketTest, FailedConnectReportsOnceAndLeaksNothing) {
    const uint16_t port = server_.Start();
    server_.Stop();  // nothing listens there now
    const int before = OpenDescriptors();
    Open(port);
    ASSERT_TRUE(Eventually([&] { return seen_.Connects() >= 1; }));
    EXPECT_TRUE(Eventually([&] { return NetSocket::RunningThreadCount() == 0; }));
    socket_.reset();
    EXPECT_FALSE(seen_.Connected());
    EXPECT_EQ(seen_.Ends(), 0);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(capture_->Contains(engine::LogType::Warning, "ConnectCallback EndConnect exception"));
}

}  // namespace
