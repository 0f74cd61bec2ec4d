// The stand-in hall server against clients that misbehave: it stays up and keeps serving the
// others.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "apps/devserver/HallServer.h"
#include "services/net/DataHolder.h"
#include "services/tests/WireVectors.h"

namespace {

using devserver::HallServer;
namespace wv = wire_vectors;

// A hall client written plainly over a blocking socket; every wait is bounded by 5 s.
class RawClient {
public:
    explicit RawClient(uint16_t port, int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool connected() const { return connected_; }

    // The 4-digit seed, or -1 when it does not come.
    int ReadSeed() {
        std::vector<uint8_t> text;
        while (text.size() < 4) {
            auto chunk = ReadSome(4 - text.size());
            if (chunk.empty()) return -1;
            text.insert(text.end(), chunk.begin(), chunk.end());
        }
        seed_ = std::stoi(std::string(text.begin(), text.end()), nullptr, 16);
        holder_.SetSeed(seed_);
        return seed_;
    }

    void SendRequest(const std::string& text) {
        char header[5];
        std::snprintf(header, sizeof header, "%04zx", text.size());
        auto frame = wv::Cat(wv::Text(header), wv::Scrambled(static_cast<uint32_t>(seed_ + static_cast<int>(text.size())),
                                                              wv::Text(text)));
        ASSERT_EQ(::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    }

    // The next message from the server, or nullopt when none comes.
    std::optional<std::string> ReadMessage() {
        for (;;) {
            if (holder_.IsFinished()) {
                auto data = holder_.TakeRecvData();
                holder_.RemoveFromHead();
                if (data) return std::string(data->begin(), data->end());
                continue;
            }
            auto chunk = ReadSome(4096);
            if (chunk.empty()) return std::nullopt;
            holder_.PushData(chunk);
        }
    }

    // True when the server closes the connection (within 5 s, whatever it sent before).
    bool ClosedByServer() {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1) return false;
            uint8_t buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return true;
        }
    }

    // Bytes read until the server closes; -1 when it does not close within 5 s of silence.
    long ReadToEnd() {
        long total = 0;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1) return -1;
            uint8_t buf[65536];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return total;
            total += n;
        }
    }

    // The bytes until the server closes; nullopt when it does not close within 5 s of silence.
    std::optional<std::vector<uint8_t>> ReadBytesToEnd() {
        std::vector<uint8_t> all;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1) return std::nullopt;
            uint8_t buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return all;
            all.insert(all.end(), buf, buf + n);
        }
    }

private:
    std::vector<uint8_t> ReadSome(size_t most) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return {};
        std::vector<uint8_t> buf(most);
        ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
        if (n <= 0) return {};
        buf.resize(static_cast<size_t>(n));
        return buf;
    }

    int fd_ = -1;
    bool connected_ = false;
    int seed_ = 0;
    services::DataHolder holder_;
};

// Polls for at most 60 s: only a failure waits that long, so a loaded machine never fails it.
bool Eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class HallServerTest : public ::testing::Test {
protected:
    void SetUp() override { port_ = server_.Start(); }

    // A new client is still served: it gets a seed and an answer to its heartbeat.
    void ExpectServing() {
        RawClient c(port_);
        ASSERT_TRUE(c.connected());
        ASSERT_GE(c.ReadSeed(), 0);
        c.SendRequest(R"({"cmd":"heart_beat","vid":"2.7","params":{}})");
        auto reply = c.ReadMessage();
        ASSERT_TRUE(reply);
        EXPECT_EQ(nlohmann::json::parse(*reply)["cmd"], "heart_beat");
    }

    HallServer server_;
    uint16_t port_ = 0;
};

TEST_F(HallServerTest, MalformedRequestsGetAnErrorReply) {
    struct Case {
        const char* what;
        std::string request;
        const char* replyCmd;
        const char* error;  // nullptr: a normal reply
    };
    const Case cases[] = {
        {"params a string", R"({"cmd":"bind_user","params":"x"})", "bind_user", "\"params\" must be an object"},
        {"params null", R"({"cmd":"bind_user","params":null})", "bind_user", "\"params\" must be an object"},
        {"params an array", R"({"cmd":"bind_user","params":[1,2]})", "bind_user", "\"params\" must be an object"},
        {"user id a string", R"({"cmd":"bind_user","params":{"userId":"42"}})", "bind_user", "must be a whole number"},
        {"user id 1e300", R"({"cmd":"bind_user","params":{"userId":1e300}})", "bind_user", "must be a whole number"},
        {"user id over 64 bits", R"({"cmd":"bind_user","params":{"userId":18446744073709551615}})", "bind_user",
         "out of range"},
        {"not JSON", "abc", "error", "not valid JSON"},
        {"not an object", "[1]", "error", "a request is a JSON object"},
        {"cmd a number", R"({"cmd":5})", "error", "a request needs a \"cmd\" string"},
        {"nested 30,000 deep", std::string(30000, '[') + std::string(30000, ']'), "error", "nested deeper than 512"},
        {"a good one", R"({"cmd":"bind_user","params":{"userId":7}})", "user_info", nullptr},
    };
    RawClient c(port_);
    ASSERT_TRUE(c.connected());
    ASSERT_GE(c.ReadSeed(), 0);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c.SendRequest(k.request);
        auto reply = c.ReadMessage();
        ASSERT_TRUE(reply);
        auto j = nlohmann::json::parse(*reply);
        EXPECT_EQ(j["cmd"], k.replyCmd);
        if (k.error) {
            EXPECT_EQ(j["result"]["code"], 1);
            EXPECT_NE(j["result"]["error"].get<std::string>().find(k.error), std::string::npos) << *reply;
        } else {
            EXPECT_EQ(j["result"]["userId"], 7);
        }
    }
    EXPECT_EQ(server_.Requests().size(), std::size(cases));
    ExpectServing();
}

// The bomb mode answers a bind as usual, then sends frames small on the wire that inflate to
// 15 MiB each; it keeps serving afterwards.
TEST_F(HallServerTest, BombModeFollowsTheBindWithFramesThatInflateManyTimes) {
    HallServer::Reply mode;
    ASSERT_TRUE(HallServer::ParseReply("bomb", mode));
    EXPECT_STREQ(HallServer::ReplyName(mode), "bomb");
    server_.SetReply(mode);
    RawClient c(port_);
    ASSERT_TRUE(c.connected());
    ASSERT_GE(c.ReadSeed(), 0);
    c.SendRequest(R"({"cmd":"bind_user","params":{"userId":7}})");
    auto reply = c.ReadMessage();
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(*reply)["cmd"], "user_info");
    for (int i = 0; i < HallServer::kBombFrames; ++i) {
        SCOPED_TRACE(i);
        auto bomb = c.ReadMessage();
        ASSERT_TRUE(bomb);
        EXPECT_EQ(bomb->size(), HallServer::kBombInflatedBytes);
        EXPECT_TRUE(bomb->starts_with(R"({"cmd":"bomb")"));
    }
    server_.SetReply(HallServer::Reply::Normal);
    ExpectServing();
}

TEST_F(HallServerTest, AMessageTooLongForAFrameIsTheCallersError) {
    std::mt19937 rng(11);
    std::string noise;
    for (int i = 0; i < 200000; ++i) noise += static_cast<char>('!' + rng() % 90);
    RawClient c(port_);
    ASSERT_GE(c.ReadSeed(), 0);
    EXPECT_THROW(server_.SendMessage(noise), std::length_error);
    EXPECT_THROW(server_.SendMessageSplit(noise, 10), std::length_error);
    ExpectServing();
    EXPECT_TRUE(Eventually([&] { return server_.OpenConnections() == 1; }));
}

TEST_F(HallServerTest, AClientThatNeverReadsDoesNotStallTheOthers) {
    RawClient idle(port_, 4096);
    ASSERT_GE(idle.ReadSeed(), 0);
    // More than the kernel holds for it: a blocking write would stall the server here.
    server_.SendRaw(std::vector<uint8_t>(size_t{8} << 20, '0'));
    ExpectServing();
    ASSERT_TRUE(Eventually([&] { return server_.OpenConnections() == 1; }));  // the idle one, still open
    // Past 16 MiB waiting, the idle client is closed.
    server_.SendRaw(std::vector<uint8_t>(size_t{10} << 20, '0'));
    EXPECT_TRUE(idle.ClosedByServer());
    ExpectServing();
}

TEST_F(HallServerTest, OutOfDescriptorsShedsTheWaitingConnection) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Sockets made while descriptors are left.
    const int waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(waiting, 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
    ASSERT_EQ(errno, EMFILE);

    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(waiting, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The server cannot take it in: it closes it instead of polling its listener forever.
    pollfd p{waiting, POLLIN, 0};
    const bool answered = ::poll(&p, 1, 5000) == 1;
    uint8_t buf[8];
    const ssize_t got = answered ? ::recv(waiting, buf, sizeof buf, 0) : -2;

    for (int fd : fillers) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ::close(waiting);
    EXPECT_TRUE(answered);
    EXPECT_LE(got, 0);  // closed (or reset), no seed
    ExpectServing();
}


TEST_F(HallServerTest, CloseComesAfterWhatWasSentBefore) {
    RawClient slow(port_, 4096);
    ASSERT_GE(slow.ReadSeed(), 0);
    server_.SendRaw(std::vector<uint8_t>(size_t{2} << 20, '0'));
    server_.CloseConnections();
    EXPECT_EQ(slow.ReadToEnd(), 2l << 20);
    ExpectServing();
}

// A reply cut at a byte count: that many bytes of the frame, never all of it, then the close; the
// next connection is served.
TEST_F(HallServerTest, CutAtDropsTheConnectionInsideTheReply) {
    server_.SetReply(HallServer::Reply::CutAt);
    for (size_t cut : {size_t{0}, size_t{3}, size_t{9}, size_t{1} << 20}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        server_.SetCutAt(cut);
        RawClient c(port_);
        ASSERT_GE(c.ReadSeed(), 0);
        c.SendRequest(R"({"cmd":"heart_beat","vid":"2.7","params":{}})");
        const auto got = c.ReadBytesToEnd();
        ASSERT_TRUE(got) << "no close";
        if (cut < (size_t{1} << 20)) {
            EXPECT_EQ(got->size(), cut);
        } else {
            ASSERT_GE(got->size(), 4u);
            const size_t length = std::stoul(std::string(got->begin(), got->begin() + 4), nullptr, 16);
            EXPECT_EQ(got->size(), 4 + length - 1) << "all of the frame but its last byte";
        }
    }
    server_.SetReply(HallServer::Reply::Normal);
    ExpectServing();
}

}  // namespace
