#include "apps/devserver/HallServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

std::string Errno(const char* what) { return std::system_error(errno, std::generic_category(), what).what(); }

int HexValue(const uint8_t* p) {
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        int c = p[i], d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return -1;
        v = v * 16 + d;
    }
    return v;
}

std::string Hex4(size_t n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04zx", n);
    return buf;
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else {
            return;  // the peer is gone; its read side notices
        }
    }
}

}  // namespace

struct HallServer::Impl {
    struct Pending {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
    };
    struct Conn {
        int id;
        int fd;
        int seed;
        std::vector<uint8_t> in;
        std::deque<Pending> out;  // writes held back by a pause, in order
    };

    Options opt;
    mutable std::mutex lock;  // opt, requests, commands, counters
    std::vector<Request> requests;
    std::vector<std::function<void()>> commands;
    int accepted = 0;
    int open = 0;
    int lastSeed = -1;

    // Loop thread only.
    std::map<int, Conn> conns;  // by id
    int listenFd = -1;
    uint16_t boundPort = 0;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::thread loop;
    std::mt19937 rng{std::random_device{}()};

    void Log(const std::string& line) {
        std::function<void(const std::string&)> log;
        {
            std::lock_guard g(lock);
            log = opt.log;
        }
        if (log) log(line);
    }

    void Post(std::function<void()> fn) {
        {
            std::lock_guard g(lock);
            commands.push_back(std::move(fn));
        }
        char c = 1;
        (void)!::write(wake[1], &c, 1);
    }

    void OpenListener(uint16_t port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::runtime_error(Errno("socket"));
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
            std::string e = Errno("bind/listen");
            ::close(fd);
            throw std::runtime_error(e);
        }
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        boundPort = ntohs(a.sin_port);
        listenFd = fd;
    }

    void CloseListener() {
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
    }

    void Drop(int id, const char* why) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        ::close(it->second.fd);
        conns.erase(it);
        {
            std::lock_guard g(lock);
            --open;
        }
        Log("connection " + std::to_string(id) + " closed: " + why);
    }

    // Every write to a connection goes through here, so a paused write holds back the ones
    // after it and the stream stays in order.
    void Queue(Conn& c, std::vector<uint8_t> bytes, int delayMs = 0) {
        auto at = Clock::now() + std::chrono::milliseconds(delayMs);
        if (!c.out.empty()) at = std::max(at, c.out.back().at);
        if (c.out.empty() && delayMs <= 0) WriteAll(c.fd, bytes);
        else c.out.push_back({at, std::move(bytes)});
    }

    void WriteSplit(Conn& c, std::vector<uint8_t> bytes, size_t cut, int pauseMs) {
        cut = std::min(cut, bytes.size());
        std::vector<uint8_t> first(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<uint8_t> rest(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end());
        Queue(c, std::move(first));
        Queue(c, std::move(rest), pauseMs);
    }

    void FlushDue() {
        auto now = Clock::now();
        for (auto& [id, c] : conns) {
            while (!c.out.empty() && c.out.front().at <= now) {
                WriteAll(c.fd, c.out.front().bytes);
                c.out.pop_front();
            }
        }
    }

    void Accept() {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Options o;
        int id;
        {
            std::lock_guard g(lock);
            o = opt;
            id = ++accepted;
            ++open;
        }
        int seed = o.seed >= 0 ? (o.seed & 0xFFFF) : static_cast<int>(rng() & 0xFFFF);
        {
            std::lock_guard g(lock);
            lastSeed = seed;
        }
        Conn& c = conns[id] = Conn{id, fd, seed, {}, {}};
        Log("connection " + std::to_string(id) + " accepted, seed " + std::to_string(seed));
        std::string text = Hex4(static_cast<size_t>(seed));
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.insert(bytes.end(), o.afterSeed.begin(), o.afterSeed.end());
        if (o.seedDelayMs > 0) Queue(c, {}, o.seedDelayMs);
        if (o.splitSeed) WriteSplit(c, std::move(bytes), 2, o.splitPauseMs);
        else Queue(c, std::move(bytes));
    }

    std::vector<uint8_t> Frame(const Conn& c, std::string_view json) { return EncodeFrame(c.seed, Compress(json)); }

    void Reply(Conn& c, const std::string& cmd, const nlohmann::json& request) {
        Options o;
        {
            std::lock_guard g(lock);
            o = opt;
        }
        nlohmann::json result;
        std::string replyCmd = cmd;
        if (cmd == "bind_user") {
            if (o.reply == HallServer::Reply::NoUserInfo) return;
            auto params = request.value("params", nlohmann::json::object());
            int64_t userId = params.value("userId", int64_t{0});
            replyCmd = "user_info";
            result = {{"userId", userId}, {"nickname", "Player" + std::to_string(userId)}, {"gold", 10000}, {"vip", 0}};
        } else if (cmd == "heart_beat") {
            auto now = std::chrono::system_clock::now().time_since_epoch();
            result = {{"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
            if (o.reply == HallServer::Reply::Close) {
                Drop(c.id, "told to close");
                return;
            }
            if (o.reply == HallServer::Reply::Garbage) {
                Queue(c, {'z', 'z', '!', '!', 'x', 'x'});
                Log("connection " + std::to_string(c.id) + ": sent a garbage header");
                return;
            }
        } else {
            result = {{"code", 0}};
        }
        std::string text = nlohmann::json{{"cmd", replyCmd}, {"result", result}}.dump();
        std::vector<uint8_t> frame = Frame(c, text);
        switch (o.reply) {
            case HallServer::Reply::Split: WriteSplit(c, std::move(frame), 2, o.splitPauseMs); break;
            case HallServer::Reply::Pair: {
                auto second = Frame(c, nlohmann::json{{"cmd", "notice"}, {"result", {{"text", "paired"}}}}.dump());
                frame.insert(frame.end(), second.begin(), second.end());
                Queue(c, std::move(frame));
                break;
            }
            case HallServer::Reply::BadPayload: {
                auto bad = BadFrame(c);
                bad.insert(bad.end(), frame.begin(), frame.end());
                Queue(c, std::move(bad));
                break;
            }
            default: Queue(c, std::move(frame)); break;
        }
        Log("connection " + std::to_string(c.id) + " <== " + text);
    }

    static std::vector<uint8_t> BadFrame(const Conn& c) {
        std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
        return EncodeFrame(c.seed, junk);
    }

    // False when the connection was dropped.
    bool Read(Conn& c) {
        uint8_t buf[16384];
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
            Drop(c.id, n == 0 ? "by the client" : "read error");
            return false;
        }
        c.in.insert(c.in.end(), buf, buf + n);
        const int id = c.id;
        size_t pos = 0;
        while (c.in.size() - pos >= 4) {
            int len = HexValue(c.in.data() + pos);
            if (len < 0) {
                Drop(id, "frame header is not hexadecimal");
                return false;
            }
            if (c.in.size() - pos - 4 < static_cast<size_t>(len)) break;
            std::vector<uint8_t> wire(c.in.begin() + static_cast<std::ptrdiff_t>(pos),
                                      c.in.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
            std::vector<uint8_t> payload(wire.begin() + 4, wire.end());
            Scramble(static_cast<int32_t>(static_cast<uint32_t>(len) + static_cast<uint32_t>(c.seed)), payload.data(),
                     payload.size());
            pos += 4 + static_cast<size_t>(len);
            std::string text(payload.begin(), payload.end());
            {
                std::lock_guard g(lock);
                requests.push_back({id, text, std::move(wire)});
            }
            auto request = nlohmann::json::parse(text, nullptr, false);
            std::string cmd = request.is_object() && request.contains("cmd") && request["cmd"].is_string()
                                  ? request["cmd"].get<std::string>()
                                  : std::string();
            Log("connection " + std::to_string(id) + " ==> " + (cmd.empty() ? std::string("(not a request)") : cmd));
            Options o;
            {
                std::lock_guard g(lock);
                o = opt;
            }
            if (!cmd.empty() && o.reply != HallServer::Reply::Silent) Reply(c, cmd, request);
            if (!conns.count(id)) return false;  // the reply closed it
        }
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(pos));
        return true;
    }

    template <class F>
    void ForEach(F&& f) {
        for (auto& [id, c] : conns) f(c);
    }

    void Run() {
        while (!stopping.load()) {
            std::vector<pollfd> fds;
            fds.push_back({wake[0], POLLIN, 0});
            if (listenFd >= 0) fds.push_back({listenFd, POLLIN, 0});
            std::vector<int> ids;
            for (auto& [id, c] : conns) {
                fds.push_back({c.fd, POLLIN, 0});
                ids.push_back(id);
            }
            int timeout = -1;
            auto now = Clock::now();
            for (auto& [id, c] : conns) {
                if (c.out.empty()) continue;
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.out.front().at - now).count();
                int v = ms < 0 ? 0 : static_cast<int>(ms) + 1;
                timeout = timeout < 0 ? v : std::min(timeout, v);
            }
            int rc = ::poll(fds.data(), fds.size(), timeout);
            if (rc < 0 && errno != EINTR) break;

            if (fds[0].revents) {
                char drain[64];
                while (::read(wake[0], drain, sizeof drain) > 0) {
                }
                std::vector<std::function<void()>> run;
                {
                    std::lock_guard g(lock);
                    run.swap(commands);
                }
                for (auto& fn : run) fn();
            }
            size_t first = 1;
            if (listenFd >= 0 && fds.size() > 1 && fds[1].fd == listenFd) {
                if (fds[1].revents & POLLIN) Accept();
                first = 2;
            }
            for (size_t i = first; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                auto it = conns.find(ids[i - first]);
                if (it != conns.end() && it->second.fd == fds[i].fd) Read(it->second);
            }
            FlushDue();
        }
        for (auto& [id, c] : conns) ::close(c.fd);
        conns.clear();
        CloseListener();
    }
};

HallServer::HallServer() : HallServer(Options()) {}

HallServer::HallServer(Options options) : impl_(std::make_unique<Impl>()) { impl_->opt = std::move(options); }

HallServer::~HallServer() { Stop(); }

uint16_t HallServer::Start(uint16_t port) {
    if (impl_->loop.joinable()) return impl_->boundPort;
    if (::pipe2(impl_->wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(Errno("pipe"));
    impl_->OpenListener(port);
    impl_->stopping.store(false);
    impl_->loop = std::thread([this] { impl_->Run(); });
    impl_->Log("listening on 127.0.0.1:" + std::to_string(impl_->boundPort));
    return impl_->boundPort;
}

void HallServer::Stop() {
    if (!impl_->loop.joinable()) return;
    impl_->stopping.store(true);
    char c = 1;
    (void)!::write(impl_->wake[1], &c, 1);
    impl_->loop.join();
    ::close(impl_->wake[0]);
    ::close(impl_->wake[1]);
    impl_->wake[0] = impl_->wake[1] = -1;
    std::lock_guard g(impl_->lock);
    impl_->open = 0;
}

uint16_t HallServer::port() const { return impl_->boundPort; }

void HallServer::SetReply(Reply reply) {
    std::lock_guard g(impl_->lock);
    impl_->opt.reply = reply;
}
void HallServer::SetSeed(int seed) {
    std::lock_guard g(impl_->lock);
    impl_->opt.seed = seed;
}
void HallServer::SetSeedDelay(int ms) {
    std::lock_guard g(impl_->lock);
    impl_->opt.seedDelayMs = ms;
}
void HallServer::SetSplitSeed(bool split) {
    std::lock_guard g(impl_->lock);
    impl_->opt.splitSeed = split;
}
void HallServer::SetAfterSeed(std::vector<uint8_t> bytes) {
    std::lock_guard g(impl_->lock);
    impl_->opt.afterSeed = std::move(bytes);
}

void HallServer::SetRefuse(bool refuse) {
    if (!impl_->loop.joinable()) throw std::logic_error("HallServer::SetRefuse before Start");
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::string error;
    impl_->Post([&] {
        try {
            if (refuse) impl_->CloseListener();
            else if (impl_->listenFd < 0) impl_->OpenListener(impl_->boundPort);
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::lock_guard g(m);
        done = true;
        cv.notify_one();
    });
    // Wait, so a connect made after this call sees the new state.
    std::unique_lock l(m);
    cv.wait(l, [&] { return done; });
    if (!error.empty()) throw std::runtime_error(error);
}

void HallServer::CloseConnections() {
    impl_->Post([this] {
        std::vector<int> ids;
        for (auto& [id, c] : impl_->conns) ids.push_back(id);
        for (int id : ids) impl_->Drop(id, "told to close");
    });
}

void HallServer::ResetConnections() {
    impl_->Post([this] {
        std::vector<int> ids;
        for (auto& [id, c] : impl_->conns) {
            linger l{1, 0};
            ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            ids.push_back(id);
        }
        for (int id : ids) impl_->Drop(id, "reset");
    });
}

void HallServer::SendMessage(std::string_view json) { SendMessages({std::string(json)}); }

void HallServer::SendMessages(const std::vector<std::string>& jsons) {
    impl_->Post([this, jsons] {
        impl_->ForEach([&](Impl::Conn& c) {
            std::vector<uint8_t> all;
            for (auto& j : jsons) {
                auto f = impl_->Frame(c, j);
                all.insert(all.end(), f.begin(), f.end());
            }
            impl_->Queue(c, std::move(all));
        });
    });
}

void HallServer::SendMessageSplit(std::string_view json, size_t cut) {
    impl_->Post([this, text = std::string(json), cut] {
        int pause;
        {
            std::lock_guard g(impl_->lock);
            pause = impl_->opt.splitPauseMs;
        }
        impl_->ForEach([&](Impl::Conn& c) { impl_->WriteSplit(c, impl_->Frame(c, text), cut, pause); });
    });
}

void HallServer::SendBadPayload() {
    impl_->Post([this] { impl_->ForEach([&](Impl::Conn& c) { impl_->Queue(c, Impl::BadFrame(c)); }); });
}

void HallServer::SendEmptyFrame() { SendRaw({'0', '0', '0', '0'}); }

void HallServer::SendRaw(std::vector<uint8_t> bytes) {
    impl_->Post([this, bytes = std::move(bytes)] { impl_->ForEach([&](Impl::Conn& c) { impl_->Queue(c, bytes); }); });
}

std::vector<HallServer::Request> HallServer::Requests() const {
    std::lock_guard g(impl_->lock);
    return impl_->requests;
}

size_t HallServer::CountOf(std::string_view cmd) const {
    std::lock_guard g(impl_->lock);
    size_t n = 0;
    for (auto& r : impl_->requests) {
        auto j = nlohmann::json::parse(r.text, nullptr, false);
        if (j.is_object() && j.contains("cmd") && j["cmd"] == cmd) ++n;
    }
    return n;
}

int HallServer::Accepted() const {
    std::lock_guard g(impl_->lock);
    return impl_->accepted;
}

int HallServer::OpenConnections() const {
    std::lock_guard g(impl_->lock);
    return impl_->open;
}

int HallServer::LastSeed() const {
    std::lock_guard g(impl_->lock);
    return impl_->lastSeed;
}

void HallServer::Scramble(int32_t frameSeed, uint8_t* bytes, size_t n) {
    uint32_t s = static_cast<uint32_t>(frameSeed);
    for (size_t i = 0; i < n; ++i) {
        s = ((s * 1103515245u + 12345u) >> 16) & 0x7FFFu;
        bytes[i] = static_cast<uint8_t>(bytes[i] ^ (s % 255u));
    }
}

std::vector<uint8_t> HallServer::Compress(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

std::vector<uint8_t> HallServer::EncodeFrame(int32_t connectionSeed, std::vector<uint8_t> payload) {
    if (payload.size() > 0xFFFF) throw std::length_error("frame payload over 65535 bytes");
    Scramble(static_cast<int32_t>(static_cast<uint32_t>(payload.size()) + static_cast<uint32_t>(connectionSeed)),
             payload.data(), payload.size());
    std::string header = Hex4(payload.size());
    std::vector<uint8_t> frame(header.begin(), header.end());
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

const char* HallServer::ReplyName(Reply reply) {
    switch (reply) {
        case Reply::Normal: return "normal";
        case Reply::Silent: return "silent";
        case Reply::NoUserInfo: return "no-user-info";
        case Reply::Close: return "close";
        case Reply::Garbage: return "garbage";
        case Reply::Split: return "split";
        case Reply::Pair: return "pair";
        case Reply::BadPayload: return "bad-payload";
    }
    return "?";
}

bool HallServer::ParseReply(std::string_view name, Reply& out) {
    for (Reply r : {Reply::Normal, Reply::Silent, Reply::NoUserInfo, Reply::Close, Reply::Garbage, Reply::Split, Reply::Pair,
                    Reply::BadPayload}) {
        if (name == ReplyName(r)) {
            out = r;
            return true;
        }
    }
    return false;
}

}  // namespace devserver
