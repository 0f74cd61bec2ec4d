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
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/codec/JsonLimits.h"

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

// What one connection may have waiting to be written before it counts as a client that does
// not read, and what the request record keeps (the oldest entries go first).
constexpr size_t kMaxQueuedOut = size_t{16} << 20;
constexpr size_t kMaxRecordedBytes = size_t{64} << 20;
constexpr size_t kMaxRecorded = 100000;
// How long the listener rests when no descriptor is left to accept with.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

nlohmann::json ErrorResult(const std::string& error) { return {{"code", 1}, {"error", error}}; }

// The user id of a "bind_user" request: absent is 0; anything but a whole number that fits 64
// bits is refused with the reason.
bool ReadUserId(const nlohmann::json& request, int64_t& userId, std::string& error) {
    userId = 0;
    auto params = request.find("params");
    if (params == request.end()) return true;
    if (!params->is_object()) {
        error = "\"params\" must be an object";
        return false;
    }
    auto id = params->find("userId");
    if (id == params->end()) return true;
    if (id->is_number_unsigned()) {
        if (id->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
            error = "\"userId\" is out of range";
            return false;
        }
        userId = static_cast<int64_t>(id->get<uint64_t>());
        return true;
    }
    if (id->is_number_integer()) {
        userId = id->get<int64_t>();
        return true;
    }
    error = "\"userId\" must be a whole number";
    return false;
}

}  // namespace

struct HallServer::Impl {
    struct Pending {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
        bool held = false;  // a seed waiting for ReleaseSeeds
    };
    struct Conn {
        int id;
        int fd;
        int seed;
        std::vector<uint8_t> in;
        std::deque<Pending> out;  // writes in order; the front may be partly written
        size_t sent = 0;          // bytes of the front already written
        size_t queued = 0;        // bytes in out
        bool dead = false;        // closed at the end of the loop's pass
        bool closing = false;     // closed once what is due has been written
        std::string why;
    };

    Options opt;
    mutable std::mutex lock;  // opt, holdSeeds, requests, commands, counters
    std::deque<Request> requests;
    size_t recordedBytes = 0;
    std::vector<std::function<void()>> commands;
    int accepted = 0;
    int open = 0;
    int lastSeed = -1;
    bool holdSeeds = false;

    // Loop thread only.
    std::map<int, Conn> conns;  // by id
    int listenFd = -1;
    int spareFd = -1;  // given up to accept (and shed) a connection when descriptors run out
    Clock::time_point acceptPausedUntil{};
    uint16_t boundPort = 0;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::thread loop;
    std::mt19937 rng{std::random_device{}()};

    Options Settings() {
        std::lock_guard g(lock);
        return opt;
    }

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
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
        if (spareFd < 0) spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    void CloseListener() {
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
    }

    // Marks the connection for closing; the loop closes it at the end of its pass, so no
    // iteration over the connections loses its footing.
    void Drop(Conn& c, const std::string& why) {
        if (c.dead) return;
        c.dead = true;
        c.why = why;
    }

    void Reap() {
        for (auto it = conns.begin(); it != conns.end();) {
            if (!it->second.dead) {
                ++it;
                continue;
            }
            ::close(it->second.fd);
            const std::string line = "connection " + std::to_string(it->first) + " closed: " + it->second.why;
            it = conns.erase(it);
            {
                std::lock_guard g(lock);
                --open;
            }
            Log(line);
        }
    }

    // Writes what is due without blocking; the rest waits for the socket to take more.
    void Flush(Conn& c) {
        const auto now = Clock::now();
        while (!c.dead && !c.out.empty() && !c.out.front().held && c.out.front().at <= now) {
            Pending& p = c.out.front();
            while (c.sent < p.bytes.size()) {
                ssize_t n = ::send(c.fd, p.bytes.data() + c.sent, p.bytes.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0) {
                    c.sent += static_cast<size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    return;
                } else {
                    Drop(c, "write error");
                    return;
                }
            }
            c.queued -= p.bytes.size();
            c.sent = 0;
            c.out.pop_front();
        }
        if (c.closing && c.out.empty()) Drop(c, "told to close");
    }

    // Closes after what is due has been written; held and paused writes are dropped.
    void CloseWhenWritten(Conn& c) {
        const auto now = Clock::now();
        size_t keep = 0;
        while (keep < c.out.size() && !c.out[keep].held && c.out[keep].at <= now) ++keep;
        for (size_t i = keep; i < c.out.size(); ++i) c.queued -= c.out[i].bytes.size();
        c.out.erase(c.out.begin() + static_cast<std::ptrdiff_t>(keep), c.out.end());
        c.closing = true;
        Flush(c);
    }

    // Every write to a connection goes through here, so a paused or held write holds back the
    // ones after it and the stream stays in order.
    void Queue(Conn& c, std::vector<uint8_t> bytes, int delayMs = 0, bool held = false) {
        if (c.dead || c.closing) return;
        auto at = Clock::now() + std::chrono::milliseconds(delayMs);
        if (!c.out.empty()) at = std::max(at, c.out.back().at);
        c.queued += bytes.size();
        c.out.push_back({at, std::move(bytes), held});
        if (c.queued > kMaxQueuedOut) {
            Drop(c, "it does not read: " + std::to_string(c.queued) + " bytes wait to be written");
            return;
        }
        Flush(c);
    }

    void WriteSplit(Conn& c, std::vector<uint8_t> bytes, size_t cut, int pauseMs) {
        cut = std::min(cut, bytes.size());
        std::vector<uint8_t> first(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<uint8_t> rest(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end());
        Queue(c, std::move(first));
        Queue(c, std::move(rest), pauseMs);
    }

    void ReleaseSeeds() {
        for (auto& [id, c] : conns) {
            for (auto& p : c.out) p.held = false;
            Flush(c);
        }
    }

    void Accept() {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connection keeps the listener readable: shed it with the spare
                // descriptor, or rest the listener, so the loop does not spin.
                if (spareFd >= 0) {
                    ::close(spareFd);
                    int shed = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (shed >= 0) ::close(shed);
                    spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                    Log("out of file descriptors: a connection was closed unanswered");
                }
                if (spareFd < 0) acceptPausedUntil = Clock::now() + kAcceptPause;
            }
            return;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Options o;
        int id;
        bool hold;
        {
            std::lock_guard g(lock);
            o = opt;
            hold = holdSeeds;
            id = ++accepted;
            ++open;
        }
        int seed = o.seed >= 0 ? (o.seed & 0xFFFF) : static_cast<int>(rng() & 0xFFFF);
        {
            std::lock_guard g(lock);
            lastSeed = seed;
        }
        Conn& c = conns[id] = Conn{id, fd, seed, {}, {}, 0, 0, false, false, {}};
        Log("connection " + std::to_string(id) + " accepted, seed " + std::to_string(seed));
        std::string text = Hex4(static_cast<size_t>(seed));
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.insert(bytes.end(), o.afterSeed.begin(), o.afterSeed.end());
        if (hold) Queue(c, {}, 0, true);
        if (o.seedDelayMs > 0) Queue(c, {}, o.seedDelayMs);
        if (o.splitSeed) WriteSplit(c, std::move(bytes), 2, o.splitPauseMs);
        else Queue(c, std::move(bytes));
    }

    std::vector<uint8_t> Frame(const Conn& c, std::string_view json) { return EncodeFrame(c.seed, Compress(json)); }

    void Record(Request r) {
        std::lock_guard g(lock);
        recordedBytes += r.text.size() + r.wire.size();
        requests.push_back(std::move(r));
        while (requests.size() > kMaxRecorded || recordedBytes > kMaxRecordedBytes) {
            recordedBytes -= requests.front().text.size() + requests.front().wire.size();
            requests.pop_front();
        }
    }

    void SendReply(Conn& c, const Options& o, const std::string& text) {
        std::vector<uint8_t> frame = Frame(c, text);
        switch (o.reply) {
            case HallServer::Reply::Split: WriteSplit(c, std::move(frame), 2, o.splitPauseMs); break;
            case HallServer::Reply::CutAt: {
                // The connection drops inside the frame.
                const size_t n = std::min(o.cutAt, frame.size() - 1);
                frame.resize(n);
                Queue(c, std::move(frame));
                CloseWhenWritten(c);
                Log("connection " + std::to_string(c.id) + ": reply cut after " + std::to_string(n) + " bytes");
                return;
            }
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

    void Reply(Conn& c, const Options& o, const std::string& cmd, const nlohmann::json& request) {
        nlohmann::json result;
        std::string replyCmd = cmd;
        if (cmd == "bind_user") {
            if (o.reply == HallServer::Reply::NoUserInfo) return;
            int64_t userId = 0;
            std::string error;
            if (!ReadUserId(request, userId, error)) {
                SendReply(c, o, nlohmann::json{{"cmd", cmd}, {"result", ErrorResult(error)}}.dump());
                return;
            }
            replyCmd = "user_info";
            result = {{"userId", userId}, {"nickname", "Player" + std::to_string(userId)}, {"gold", 10000}, {"vip", 0}};
            if (o.reply == HallServer::Reply::Bomb) {
                SendReply(c, o, nlohmann::json{{"cmd", replyCmd}, {"result", result}}.dump());
                SendBomb(c);
                return;
            }
        } else if (cmd == "heart_beat") {
            auto now = std::chrono::system_clock::now().time_since_epoch();
            result = {{"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
            if (o.reply == HallServer::Reply::Close) {
                Drop(c, "told to close");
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
        SendReply(c, o, nlohmann::json{{"cmd", replyCmd}, {"result", result}}.dump());
    }

    // Frames that cost little on the wire and much once inflated, all in one write.
    void SendBomb(Conn& c) {
        static const std::vector<uint8_t> payload = [] {
            std::string text = "{\"cmd\":\"bomb\",\"result\":{\"pad\":\"";
            text.append(HallServer::kBombInflatedBytes - text.size() - 3, ' ');
            text += "\"}}";
            return Compress(text);
        }();
        std::vector<uint8_t> all;
        for (int i = 0; i < HallServer::kBombFrames; ++i) {
            auto f = EncodeFrame(c.seed, payload);
            all.insert(all.end(), f.begin(), f.end());
        }
        Queue(c, std::move(all));
        Log("connection " + std::to_string(c.id) + " <== " + std::to_string(HallServer::kBombFrames) + " bomb frames of " +
            std::to_string(payload.size()) + " bytes");
    }

    static std::vector<uint8_t> BadFrame(const Conn& c) {
        std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
        return EncodeFrame(c.seed, junk);
    }

    // One request: recorded, then answered; a malformed one gets an error reply.
    void Handle(Conn& c, std::vector<uint8_t> wire) {
        std::string text(wire.begin() + 4, wire.end());
        Scramble(static_cast<int32_t>(static_cast<uint32_t>(text.size()) + static_cast<uint32_t>(c.seed)),
                 reinterpret_cast<uint8_t*>(text.data()), text.size());
        Record({c.id, text, std::move(wire)});
        std::string error;
        auto request = engine::ParseJson(text, &error);
        std::string cmd;
        if (!request.is_discarded()) {
            auto it = request.is_object() ? request.find("cmd") : request.end();
            if (!request.is_object()) error = "a request is a JSON object";
            else if (it == request.end() || !it->is_string()) error = "a request needs a \"cmd\" string";
            else cmd = it->get<std::string>();
        }
        Log("connection " + std::to_string(c.id) + " ==> " + (cmd.empty() ? "(not a request: " + error + ")" : cmd));
        const Options o = Settings();
        if (o.reply == HallServer::Reply::Silent) return;
        if (cmd.empty()) SendReply(c, o, nlohmann::json{{"cmd", "error"}, {"result", ErrorResult(error)}}.dump());
        else Reply(c, o, cmd, request);
    }

    void Read(Conn& c) {
        uint8_t buf[16384];
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
            Drop(c, n == 0 ? "by the client" : "read error");
            return;
        }
        c.in.insert(c.in.end(), buf, buf + n);
        size_t pos = 0;
        while (!c.dead && c.in.size() - pos >= 4) {
            int len = HexValue(c.in.data() + pos);
            if (len < 0) {
                Drop(c, "frame header is not hexadecimal");
                return;
            }
            if (c.in.size() - pos - 4 < static_cast<size_t>(len)) break;
            std::vector<uint8_t> wire(c.in.begin() + static_cast<std::ptrdiff_t>(pos),
                                      c.in.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
            pos += 4 + static_cast<size_t>(len);
            Handle(c, std::move(wire));
        }
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    // Runs one piece of the loop's work; what it throws closes that connection (or is logged),
    // never the server.
    template <class F>
    void Guarded(Conn* c, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            if (c) Drop(*c, std::string("internal error: ") + e.what());
            else Log(std::string("internal error: ") + e.what());
        }
    }

    template <class F>
    void ForEach(F&& f) {
        for (auto& entry : conns) {
            Conn& c = entry.second;
            if (!c.dead) Guarded(&c, [&] { f(c); });
        }
    }

    void Run() {
        while (!stopping.load()) {
            const auto now = Clock::now();
            std::vector<pollfd> fds;
            fds.push_back({wake[0], POLLIN, 0});
            const bool listening = listenFd >= 0 && now >= acceptPausedUntil;
            if (listening) fds.push_back({listenFd, POLLIN, 0});
            std::vector<int> ids;
            int timeout = -1;
            auto wakeAt = [&](Clock::time_point at) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count();
                int v = ms < 0 ? 0 : static_cast<int>(ms) + 1;
                timeout = timeout < 0 ? v : std::min(timeout, v);
            };
            if (listenFd >= 0 && !listening) wakeAt(acceptPausedUntil);
            for (auto& [id, c] : conns) {
                short events = POLLIN;
                if (!c.out.empty() && !c.out.front().held) {
                    if (c.out.front().at <= now) events |= POLLOUT;
                    else wakeAt(c.out.front().at);
                }
                fds.push_back({c.fd, events, 0});
                ids.push_back(id);
            }
            int rc = ::poll(fds.data(), fds.size(), timeout);
            if (rc < 0 && errno != EINTR) {
                Log(Errno("poll"));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }

            if (fds[0].revents) {
                char drain[64];
                while (::read(wake[0], drain, sizeof drain) > 0) {
                }
                std::vector<std::function<void()>> run;
                {
                    std::lock_guard g(lock);
                    run.swap(commands);
                }
                for (auto& fn : run) Guarded(nullptr, fn);
            }
            size_t first = 1;
            if (listening) {
                if (fds[1].revents & POLLIN) Guarded(nullptr, [&] { Accept(); });
                first = 2;
            }
            for (size_t i = first; i < fds.size(); ++i) {
                auto it = conns.find(ids[i - first]);
                if (it == conns.end() || it->second.fd != fds[i].fd || it->second.dead) continue;
                Conn& c = it->second;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Guarded(&c, [&] { Read(c); });
            }
            for (auto& entry : conns) {
                Conn& c = entry.second;
                Guarded(&c, [&] { Flush(c); });
            }
            Reap();
        }
        for (auto& [id, c] : conns) ::close(c.fd);
        conns.clear();
        CloseListener();
        if (spareFd >= 0) ::close(spareFd);
        spareFd = -1;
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
void HallServer::SetCutAt(size_t bytes) {
    std::lock_guard g(impl_->lock);
    impl_->opt.cutAt = bytes;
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

void HallServer::SetHoldSeeds(bool hold) {
    {
        std::lock_guard g(impl_->lock);
        impl_->holdSeeds = hold;
    }
    if (!hold && impl_->loop.joinable()) impl_->Post([this] { impl_->ReleaseSeeds(); });
}

void HallServer::CloseConnections() {
    impl_->Post([this] { impl_->ForEach([&](Impl::Conn& c) { impl_->CloseWhenWritten(c); }); });
}

void HallServer::ResetConnections() {
    impl_->Post([this] {
        impl_->ForEach([&](Impl::Conn& c) {
            linger l{1, 0};
            ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            impl_->Drop(c, "reset");
        });
    });
}

namespace {
// Compressed on the caller's thread, so a message too long for a frame is the caller's error.
std::vector<uint8_t> FramePayload(std::string_view json) {
    auto payload = HallServer::Compress(json);
    if (payload.size() > 0xFFFF)
        throw std::length_error("message of " + std::to_string(json.size()) + " bytes compresses to " +
                                std::to_string(payload.size()) + ", over the frame limit of 65535");
    return payload;
}
}  // namespace

void HallServer::SendMessage(std::string_view json) { SendMessages({std::string(json)}); }

void HallServer::SendMessages(const std::vector<std::string>& jsons) {
    std::vector<std::vector<uint8_t>> payloads;
    for (auto& j : jsons) payloads.push_back(FramePayload(j));
    impl_->Post([this, payloads = std::move(payloads)] {
        impl_->ForEach([&](Impl::Conn& c) {
            std::vector<uint8_t> all;
            for (auto& p : payloads) {
                auto f = EncodeFrame(c.seed, p);
                all.insert(all.end(), f.begin(), f.end());
            }
            impl_->Queue(c, std::move(all));
        });
    });
}

void HallServer::SendMessageSplit(std::string_view json, size_t cut) {
    impl_->Post([this, payload = FramePayload(json), cut] {
        const int pause = impl_->Settings().splitPauseMs;
        impl_->ForEach([&](Impl::Conn& c) { impl_->WriteSplit(c, EncodeFrame(c.seed, payload), cut, pause); });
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
    return std::vector<Request>(impl_->requests.begin(), impl_->requests.end());
}

size_t HallServer::CountOf(std::string_view cmd) const {
    std::lock_guard g(impl_->lock);
    size_t n = 0;
    for (auto& r : impl_->requests) {
        auto j = engine::ParseJson(r.text);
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
        case Reply::Bomb: return "bomb";
        case Reply::CutAt: return "cut-at";
    }
    return "?";
}

bool HallServer::ParseReply(std::string_view name, Reply& out) {
    for (Reply r : {Reply::Normal, Reply::Silent, Reply::NoUserInfo, Reply::Close, Reply::Garbage, Reply::Split, Reply::Pair,
                    Reply::BadPayload, Reply::Bomb, Reply::CutAt}) {
        if (name == ReplyName(r)) {
            out = r;
            return true;
        }
    }
    return false;
}

}  // namespace devserver
