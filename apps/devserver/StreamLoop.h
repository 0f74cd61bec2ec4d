#pragma once
// The loop the stand-in stream servers (hall, table) share. One thread polls a loopback listener,
// the connections and a wake pipe. Writes never block: each connection queues what its client
// has not taken yet, in order (a paused or held write holds back the ones after it), and one
// that lets 16 MiB pile up is closed. Commands posted from other threads run on the loop; what
// one connection's handling throws closes that connection, never the server; when descriptors
// run out a waiting connection is closed unanswered instead of the loop spinning.
//
// A server's state derives from it (struct Impl : StreamLoop<Impl, Conn>, Conn a
// StreamConnection) and has:
//   Options opt           with `int seed` (-1: random) and `log`; guarded by `lock`
//   rng                   draws the random seeds
//   Greet(Conn&, const Options&, bool hold)       queues what a new connection is sent first
//   OnFrame(Conn&, std::vector<uint8_t> frame)    one whole frame, its 4-digit header included
//   Tick()                (optional) runs on every pass, after the reads
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace devserver {

struct StreamConnection {
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
        bool held = false;  // a seed waiting for ReleaseSeeds
    };
    int id = 0;  // 1 for the first accepted connection
    int fd = -1;
    int seed = 0;
    std::vector<uint8_t> in;
    std::deque<Pending> out;  // writes in order; the front may be partly written
    size_t sent = 0;          // bytes of the front already written
    size_t queued = 0;        // bytes in out
    bool dead = false;        // closed at the end of the loop's pass
    bool closing = false;     // closed once what is due has been written
    // Our side is shut; what the client still sends is read and dropped until it closes too
    // (or hangUpBy), so it sees the end of the stream and not a reset.
    bool hangingUp = false;
    Clock::time_point hangUpBy{};
    bool seeded = false;  // the seed has been queued, not held
    std::string why;
};

template <class Self, class Conn>
struct StreamLoop {
    using Clock = std::chrono::steady_clock;
    // What one connection may have waiting to be written before it counts as a client that
    // does not read.
    static constexpr size_t kMaxQueuedOut = size_t{16} << 20;
    // How long the listener rests when no descriptor is left to accept with.
    static constexpr auto kAcceptPause = std::chrono::milliseconds(100);

    mutable std::mutex lock;  // the server's options and records, commands, counters
    mutable std::condition_variable changed;  // counters or records changed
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
    int tickMs = -1;  // the longest poll wait; -1: until something happens
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::thread loop;

    static std::string Errno(const char* what) { return std::system_error(errno, std::generic_category(), what).what(); }

    static std::string Hex4(size_t n) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04zx", n);
        return buf;
    }

    // The 4-digit frame header; -1 when it is not hexadecimal.
    static int HexValue(const uint8_t* p) {
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = p[i];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return -1;
            v = v * 16 + d;
        }
        return v;
    }

    Self& self() { return static_cast<Self&>(*this); }
    void Tick() {}

    auto Settings() {
        std::lock_guard g(lock);
        return self().opt;
    }

    void Log(const std::string& line) {
        std::function<void(const std::string&)> log;
        {
            std::lock_guard g(lock);
            log = self().opt.log;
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

    int AcceptedCount() const {
        std::lock_guard g(lock);
        return accepted;
    }
    int OpenCount() const {
        std::lock_guard g(lock);
        return open;
    }
    int NewestSeed() const {
        std::lock_guard g(lock);
        return lastSeed;
    }
    bool WaitForAccepted(int n, std::chrono::milliseconds timeout) const {
        std::unique_lock l(lock);
        return changed.wait_for(l, timeout, [&] { return accepted >= n; });
    }

    // Listens on 127.0.0.1 (port 0: a free one) and runs the loop; returns the port. Throws on failure.
    uint16_t StartLoop(uint16_t port, const std::string& name) {
        if (loop.joinable()) return boundPort;
        OpenListener(port);
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            const std::string e = Errno("pipe");
            CloseListener();
            throw std::runtime_error(e);
        }
        stopping.store(false);
        loop = std::thread([this] { Run(); });
        Log(name + "listening on 127.0.0.1:" + std::to_string(boundPort));
        return boundPort;
    }

    void StopLoop() {
        if (!loop.joinable()) return;
        stopping.store(true);
        char c = 1;
        (void)!::write(wake[1], &c, 1);
        loop.join();
        ::close(wake[0]);
        ::close(wake[1]);
        wake[0] = wake[1] = -1;
        std::lock_guard g(lock);
        open = 0;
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
            const std::string e = Errno("bind/listen");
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
            changed.notify_all();
            Log(line);
        }
    }

    // Writes what is due without blocking; the rest waits for the socket to take more.
    void Flush(Conn& c) {
        const auto now = Clock::now();
        if (c.hangingUp) c.out.clear();
        while (!c.dead && !c.out.empty() && !c.out.front().held && c.out.front().at <= now) {
            auto& p = c.out.front();
            while (c.sent < p.bytes.size()) {
                const ssize_t n = ::send(c.fd, p.bytes.data() + c.sent, p.bytes.size() - c.sent, MSG_NOSIGNAL);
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

    // While set, connections accepted from then on get no seed until it is cleared, which sends
    // the held seeds.
    void HoldSeeds(bool hold) {
        {
            std::lock_guard g(lock);
            holdSeeds = hold;
        }
        if (!hold && loop.joinable()) Post([this] { ReleaseSeeds(); });
    }

    void ReleaseSeeds() {
        for (auto& entry : conns) {
            Conn& c = entry.second;
            for (auto& p : c.out) p.held = false;
            c.seeded = true;
            Flush(c);
        }
    }

    void Accept() {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connection keeps the listener readable: shed it with the spare
                // descriptor, or rest the listener, so the loop does not spin.
                if (spareFd >= 0) {
                    ::close(spareFd);
                    const int shed = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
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
        int id;
        bool hold;
        auto o = [&] {
            std::lock_guard g(lock);
            hold = holdSeeds;
            id = ++accepted;
            ++open;
            return self().opt;
        }();
        const int seed = o.seed >= 0 ? (o.seed & 0xFFFF) : static_cast<int>(self().rng() & 0xFFFF);
        {
            std::lock_guard g(lock);
            lastSeed = seed;
        }
        changed.notify_all();
        Conn& c = conns[id];
        c.id = id;
        c.fd = fd;
        c.seed = seed;
        Log("connection " + std::to_string(id) + " accepted, seed " + std::to_string(seed));
        self().Greet(c, o, hold);
    }

    void Read(Conn& c) {
        uint8_t buf[16384];
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
            Drop(c, c.hangingUp ? "told to close" : n == 0 ? "by the client" : "read error");
            return;
        }
        if (c.hangingUp) return;
        c.in.insert(c.in.end(), buf, buf + n);
        size_t pos = 0;
        while (!c.dead && c.in.size() - pos >= 4) {
            const int len = HexValue(c.in.data() + pos);
            if (len < 0) {
                Drop(c, "frame header is not hexadecimal");
                return;
            }
            if (c.in.size() - pos - 4 < static_cast<size_t>(len)) break;
            std::vector<uint8_t> frame(c.in.begin() + static_cast<std::ptrdiff_t>(pos),
                                       c.in.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
            pos += 4 + static_cast<size_t>(len);
            self().OnFrame(c, std::move(frame));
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
            Conn& c = entry.second;  // a structured binding cannot be captured by every compiler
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
            int timeout = tickMs;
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
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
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
            Guarded(nullptr, [&] { self().Tick(); });
            ForEach([&](Conn& c) { Flush(c); });
            Reap();
        }
        for (auto& entry : conns) ::close(entry.second.fd);
        conns.clear();
        CloseListener();
        if (spareFd >= 0) ::close(spareFd);
        spareFd = -1;
    }
};

}  // namespace devserver
