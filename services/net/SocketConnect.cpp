/*
 * Runs the hall connection on background threads and hands the results to the main thread's pump.
 * Connect creates a Session whose connect thread resolves the host, connects and reads the seed,
 * then starts a receive and a send thread. Incoming frames become text in dataQueue, from which
 * FixedUpdate raises at most one per step; outgoing text waits in sendDataQueue until FixedUpdate
 * frames it for the send thread. The threads write the owner's fields through Commit, which
 * refuses once the session is stopped. StopSession joins them before the next attempt begins.
 */
#include "services/net/SocketConnect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "framework/events/Notification.h"
#include "framework/logging/LogMask.h"
#include "framework/logging/MJDebug.h"
#include "framework/timers/WaitTimeManager.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "services/analytics/GaManager.h"
#include "services/config/ClientSettings.h"
#include "services/net/DataHolder.h"
#include "services/net/FTCode.h"
#include "services/net/HeartBeat.h"

namespace services {

using framework::MJDebug;
using framework::Notification;

namespace {

// Counts connect, receive and send threads that are inside their functions; name lookups are
// counted apart, in g_resolving.
std::atomic<int> g_runningThreads{0};

// A local of this type at the top of a thread function lowers the count on every way out. Copying
// is off because a copy would lower it twice for one increase.
struct ThreadCount {
    ThreadCount() { g_runningThreads.fetch_add(1); }
    ~ThreadCount() { g_runningThreads.fetch_sub(1); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;
};

// The action queue is static: scripts and completions reach it without an instance.
struct ActionQueue {
    std::mutex lock;
    std::vector<std::function<void()>> UpdateQueue;
    // Written only under lock, together with UpdateQueue. sendGAQueue reads it first without the
    // lock, so a step with nothing queued costs one atomic load.
    std::atomic<bool> NoUpdate{true};
};

ActionQueue& Actions() {
    static ActionQueue q;
    // The second static registers the reset hook once, on the first call. A reset empties the
    // queue but keeps the object, so references to it stay valid.
    static const bool hooked = (engine::Engine::AddResetHook([] {
                                    std::lock_guard g(q.lock);
                                    q.UpdateQueue.clear();
                                    q.NoUpdate.store(true);
                                }),
                                true);
    (void)hooked;
    return q;
}

std::string ErrnoText(const char* what, int err) { return std::system_error(err, std::generic_category(), what).what(); }

enum class WaitResult { Ready, Timeout, Stopped };

// Waits for fd to be ready for `events`, for the wake pipe (stop), or timeoutMs (-1: no limit).
WaitResult WaitFor(int fd, short events, int wakeFd, int timeoutMs) {
    using clock = std::chrono::steady_clock;
    // The deadline is fixed once, so a wait cut short by a signal resumes with what is left:
    // interrupted after 400 ms of 1000, the next poll gets about 600.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            // poll reads a negative time as no limit, so a deadline that has already passed must
            // become 0.
            wait = left < 0 ? 0 : static_cast<int>(left);
        }
        int rc = ::poll(p, 2, wait);
        if (rc < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(ErrnoText("poll", errno));
        }
        // The wake pipe is checked first, so a stop wins even when fd became ready in the same
        // poll. An error or hang-up on fd counts as Ready, and the socket call that follows
        // reports it.
        if (p[1].revents != 0) return WaitResult::Stopped;
        if (rc == 0) return WaitResult::Timeout;
        return WaitResult::Ready;
    }
}

// Three parallel lists: the same index in each describes one address. Resolve throws rather than
// return them empty, which is why callers use front() without a check.
struct Resolved {
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
    std::vector<std::string> texts;
};

Resolved Resolve(const std::string& host, int32_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    // With port 0, as CheckIP passes it, the service is null and only the host is looked up.
    int rc = ::getaddrinfo(host.c_str(), port > 0 ? service.c_str() : nullptr, &hints, &list);
    if (rc != 0) throw std::runtime_error("cannot resolve \"" + host + "\": " + ::gai_strerror(rc));
    Resolved out;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
        // sockaddr_storage has room for both families; the true length is kept beside it because
        // connect needs the size that fits the family.
        sockaddr_storage ss{};
        std::memcpy(&ss, a->ai_addr, a->ai_addrlen);
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = a->ai_family == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                                  : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
        ::inet_ntop(a->ai_family, raw, text, sizeof text);
        out.addresses.push_back(ss);
        out.lengths.push_back(a->ai_addrlen);
        out.texts.emplace_back(text);
    }
    ::freeaddrinfo(list);
    if (out.addresses.empty()) throw std::runtime_error("no address for \"" + host + "\"");
    return out;
}

// Judges by the first address, which is also the one ConnectThread connects to; the others are not
// tried in that attempt.
AddressFamily LogFamily(const Resolved& r) {
    if (r.addresses.front().ss_family == AF_INET6) {
        MJDebug::Log("Connect InterNetworkV6");
        return AddressFamily::InterNetworkV6;
    }
    MJDebug::Log("Connect InterNetworkV4");
    return AddressFamily::InterNetwork;
}

// Reads four hex digits of either case, highest first: "01a3" goes 0, 1, 26, 419. Values run from
// 0 to 65535, so -1 can mark a bad character without clashing with a real one.
int ParseHex4(const uint8_t* p) {
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t c = p[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Raises an event of the socket's own work: a listener that throws is logged with the event's
// name, and the caller goes on with its duties (the step's heartbeat watch and send, a
// reconnect after its "SocketClose").
void Raise(std::string_view name, const engine::Args& args = {}) {
    try {
        Notification::Trigger(name, args);
    } catch (const std::exception& e) {
        MJDebug::LogError("socket event \"" + std::string(name) + "\": a listener failed: " + e.what());
    } catch (...) {
        MJDebug::LogError("socket event \"" + std::string(name) + "\": a listener failed with an unknown exception");
    }
}

// Joins, on a thread of its own, threads that must not be joined on the main thread's path:
// name resolutions whose connection attempt was given up. Joined for good at exit.
class LateJoiner {
public:
    static LateJoiner& Instance() {
        static LateJoiner joiner;
        return joiner;
    }
    void Adopt(std::thread t) {
        std::unique_lock g(lock_);
        // The worker starts with the first adopted thread and then stays until exit.
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                g.unlock();
                t.join();  // no thread to spare: wait here rather than leave it unjoined
                return;
            }
        }
        threads_.push_back(std::move(t));
        cv_.notify_one();
    }
    // Runs at program exit, as the joiner is a static object. stop_ does not end Run while threads
    // are still in the deque: they are joined first, so a slow name lookup can hold up the exit.
    ~LateJoiner() {
        {
            std::lock_guard g(lock_);
            stop_ = true;
        }
        cv_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

private:
    void Run() {
        std::unique_lock l(lock_);
        for (;;) {
            cv_.wait(l, [&] { return stop_ || !threads_.empty(); });
            if (threads_.empty()) return;
            std::thread t = std::move(threads_.front());
            threads_.pop_front();
            // The join can last as long as a lookup, so the lock is dropped for it. Otherwise
            // Adopt would block a connect thread, and with it StopSession, which waits for that
            // thread.
            l.unlock();
            t.join();
            l.lock();
        }
    }
    std::mutex lock_;
    std::condition_variable cv_;
    std::deque<std::thread> threads_;
    bool stop_ = false;
    std::thread worker_;
};

// Raised before a resolver thread starts and lowered by that thread once its result is delivered,
// so a lookup that was given up still counts until it ends.
std::atomic<int> g_resolving{0};
std::mutex g_resolveHookLock;
std::function<void(const std::string&)> g_resolveHook;

// One name resolution, shared by its own thread and the connect thread that waits for it. The
// pipe is written once the result is in.
struct ResolveJob {
    ResolveJob() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(ErrnoText("pipe", errno));
        doneRead = fds[0];
        doneWrite = fds[1];
    }
    ~ResolveJob() {
        ::close(doneRead);
        ::close(doneWrite);
    }
    ResolveJob(const ResolveJob&) = delete;
    ResolveJob& operator=(const ResolveJob&) = delete;

    int doneRead = -1, doneWrite = -1;
    std::mutex lock;
    std::optional<Resolved> result;  // guarded by lock
    std::string error;               // guarded by lock
};

// Resolves host:port unless the wake pipe is written first (then nullopt). getaddrinfo cannot
// be interrupted, so it runs on a thread that touches only its job; one given up is joined by
// the late joiner. Throws std::runtime_error when the name does not resolve.
std::optional<Resolved> ResolveUnlessStopped(const std::string& host, int32_t port, int wakeFd) {
    // Both threads share the job, so a resolver that was given up still has a valid pipe and lock
    // to write to. The last holder closes the pipe.
    auto job = std::make_shared<ResolveJob>();
    g_resolving.fetch_add(1);
    std::thread resolver;
    try {
        resolver = std::thread([job, host, port] {
            std::function<void(const std::string&)> hook;
            {
                std::lock_guard g(g_resolveHookLock);
                // Copied under the lock and called outside it, so a hook that blocks does not hold
                // up SetResolveHookForTests or another lookup.
                hook = g_resolveHook;
            }
            std::optional<Resolved> r;
            std::string error;
            try {
                if (hook) hook(host);
                r = Resolve(host, port);
            } catch (const std::exception& e) {
                // An exception leaving a thread function would end the process, so its text
                // travels in the job and the waiting thread throws it again.
                error = e.what();
            }
            {
                std::lock_guard g(job->lock);
                job->result = std::move(r);
                job->error = std::move(error);
            }
            // The byte follows the stored result, so a waiter that sees the pipe readable finds
            // the result or the error complete.
            char c = 1;
            while (::write(job->doneWrite, &c, 1) < 0 && errno == EINTR) {
            }
            g_resolving.fetch_sub(1);
        });
    } catch (...) {
        // The thread never started, so its own decrement will not run.
        g_resolving.fetch_sub(1);
        throw;
    }
    WaitResult w;
    try {
        // There is no time limit here. If a lookup is slow, the timer set in Connect marks the
        // attempt failed, and the reconnect that follows writes the wake pipe and ends this wait.
        w = WaitFor(job->doneRead, POLLIN, wakeFd, -1);
    } catch (...) {
        // Destroying a std::thread that is still joinable ends the process, so each way out that
        // skips the join below must hand the thread over.
        LateJoiner::Instance().Adopt(std::move(resolver));
        throw;
    }
    if (w == WaitResult::Stopped) {
        LateJoiner::Instance().Adopt(std::move(resolver));
        return std::nullopt;
    }
    // The resolver has already written its byte and has only its last statements to run, so this
    // join is short.
    resolver.join();
    std::lock_guard g(job->lock);
    if (!job->result) throw std::runtime_error(job->error);
    return std::move(job->result);
}

// The payload as text: UTF-8, invalid sequences replaced by U+FFFD, trailing NULs stripped.
std::string PayloadText(const std::vector<uint8_t>& bytes) {
    size_t n = bytes.size();
    while (n > 0 && bytes[n - 1] == 0) --n;
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        uint8_t c = bytes[i];
        // The lead byte's high bits give the length: 0xC3 is 110 followed by five data bits, so 2.
        // A stray continuation byte such as 0x80, or 0xF8, gives 0 and counts as invalid.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (bytes[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            // The mask keeps the lead byte's data bits, and each further byte adds six: E2 82 AC
            // starts at 2, becomes 0x82 and ends at 0x20AC.
            uint32_t cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (bytes[i + k] & 0x3F);
            // The smallest code point allowed for each length, which refuses overlong forms: C0 80
            // decodes to 0, below the 0x80 that two bytes must reach.
            static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= minimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips just one byte, so a valid character right behind a broken one survives. Each
            // bad byte becomes three, so the text can be longer than the payload; the receive
            // budget counts the text.
            ++i;
        }
    }
    return out;
}

}  // namespace

// One connection attempt and everything its threads use.
struct SocketConnect::Session : std::enable_shared_from_this<Session> {
    Session(SocketConnect* o, std::string h, int32_t p, size_t budgetBytes, size_t budgetMessages)
        : owner(o), host(std::move(h)), port(p), maxQueuedBytes(budgetBytes), maxQueuedMessages(budgetMessages) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(ErrnoText("pipe", errno));
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    // StopSession sets fd to -1 after closing it, so the socket is not closed a second time here.
    ~Session() {
        if (fd >= 0) ::close(fd);
        ::close(wakeRead);
        ::close(wakeWrite);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Not owned. The owner joins the session's threads before it goes away, so they may use this
    // pointer for as long as they run.
    SocketConnect* const owner;
    const std::string host;
    const int32_t port;
    // What may wait for the main thread: inflated bytes and messages.
    const size_t maxQueuedBytes;
    const size_t maxQueuedMessages;
    int wakeRead = -1, wakeWrite = -1;  // written once on stop; ends every wait of the threads
    std::atomic<bool> stop{false};      // set under owner->_lock
    int fd = -1;                        // set by the connect thread under owner->_lock
    std::atomic<bool> connected{false};
    std::thread connectThread, receiveThread, sendThread;
    DataHolder holder;  // the connect thread's until it starts the receive thread

    // Guards frames, which SendOne fills and SendThread empties. Frames still waiting at a stop go
    // away with the session.
    std::mutex sendLock;
    std::condition_variable sendCv;
    std::deque<std::vector<uint8_t>> frames;
};

// Checks stop and runs f under one hold of _lock, the lock under which StopSession sets stop. A
// change therefore lands before the stop or not at all, and nothing from an old session reaches
// the next one's state. f runs with the lock held, so it must stay short and must not call code
// that takes _lock.
template <class F>
bool SocketConnect::Commit(Session& s, F&& f) {
    std::lock_guard g(_lock);
    if (s.stop.load()) return false;
    f();
    return true;
}

SocketConnect::SocketConnect() { Actions(); }

SocketConnect::~SocketConnect() {
    // Reached without OnDestroy when the engine is reset: stop quietly, raise nothing.
    if (session_) StopSession(std::exchange(session_, nullptr), false);
}

int SocketConnect::RunningThreadCount() { return g_runningThreads.load(); }

// Not the same as state_: when the server closes, this turns false while state_ stays as it was.
bool SocketConnect::IsConnect() const { return session_ && session_->connected.load(); }

size_t SocketConnect::PendingReceiveCount() const {
    std::lock_guard g(_lock);
    return dataQueue.size();
}

size_t SocketConnect::PendingReceiveBytes() const {
    std::lock_guard g(_lock);
    return dataQueueBytes_;
}

int SocketConnect::PendingResolveCount() { return g_resolving.load(); }

void SocketConnect::SetResolveHookForTests(std::function<void(const std::string& host)> hook) {
    std::lock_guard g(g_resolveHookLock);
    g_resolveHook = std::move(hook);
}

namespace {
// A setting of 0 or below gives the fallback, so no setting can turn a budget into 0.
size_t BudgetSetting(std::string_view key, size_t fallback) {
    const int v = ClientSettings::GetInt(key, 0);
    return v > 0 ? static_cast<size_t>(v) : fallback;
}
}  // namespace

// ---- connecting ----

void SocketConnect::Connect(const std::string& host, int32_t port) {
    // Stops and joins the previous attempt and raises "SocketClose" before the new address is
    // stored, so the call can block until the old threads have ended.
    Closed();
    // A "SocketClose" listener may have connected already; that attempt gives way to this one.
    if (session_) StopSession(std::exchange(session_, nullptr), true);
    m_serverIp = host;
    m_serverPort = port;
    IsHeartChecker_.store(false);
    state_.store(SCOKETSTATE::STATE_CONNECTING);

    std::shared_ptr<Session> s;
    try {
        s = std::make_shared<Session>(this, host, port, BudgetSetting(kReceiveBudgetBytesKey, kDefaultReceiveBudgetBytes),
                                      BudgetSetting(kReceiveBudgetMessagesKey, kDefaultReceiveBudgetMessages));
        session_ = s;
        // A plain pointer is enough, because StopSession holds a reference until it has joined
        // this thread. If the thread cannot start, the session stays in session_ without threads,
        // and the joinable checks in StopSession let the next Connect clear it away.
        s->connectThread = std::thread([this, raw = s.get()] { ConnectThread(raw); });
    } catch (const std::exception& e) {
        // Out of descriptors or threads: fail like a refused connection, so the pump retries.
        std::lock_guard g(_lock);
        errLog = e.what();
        state_.store(SCOKETSTATE::STATE_CONNECTFAILED);
        reconnectDelay.store(0);
        return;
    }

    // Held weakly, so a timer that outlives its attempt finds no session, or a stopped one, and
    // leaves the next attempt alone. The timer only marks the state; the threads run on until the
    // session is stopped.
    std::weak_ptr<Session> weak = s;
    connectTimer_ = framework::WaitTimeManager::WaitTime(CONNECT_TIMEOUT, [weak] {
        auto live = weak.lock();
        if (!live) return;
        SocketConnect* self = live->owner;
        std::lock_guard g(self->_lock);
        if (!live->stop.load() && self->state_.load() == SCOKETSTATE::STATE_CONNECTING)
            self->state_.store(SCOKETSTATE::STATE_CONNECTFAILED);
    });
}

void SocketConnect::reConnect() {
    // Does nothing until a Connect has stored an address, or while an attempt is already under
    // way.
    if (m_serverIp.empty() || state_.load() == SCOKETSTATE::STATE_CONNECTING) return;
    // Raised before Connect runs, so listeners must not expect a working connection yet.
    Raise(NetEventType::MSG_NET_RECONNECTED);
    Connect(m_serverIp, m_serverPort);
}

// Looks the name up on the calling thread, which waits until the lookup ends. Throws
// std::runtime_error when no address is found.
std::vector<std::string> SocketConnect::CheckIP(const std::string& host) {
    Resolved r = Resolve(host, 0);
    m_family.store(LogFamily(r));
    return r.texts;
}

void SocketConnect::ConnectThread(Session* s) {
    ThreadCount counted;
    try {
        if (!Commit(*s, [&] { IsFirstConnectError.store(false); })) return;
        // Thrown inside the try, so a bad port ends like any failed attempt: the text goes to
        // errLog and the pump retries.
        if (s->port <= 0 || s->port > 65535) throw std::runtime_error("port out of range: " + std::to_string(s->port));
        std::optional<Resolved> resolved = ResolveUnlessStopped(s->host, s->port, s->wakeRead);
        if (!resolved || s->stop.load()) return;
        const Resolved& r = *resolved;
        AddressFamily family = LogFamily(r);
        if (!Commit(*s, [&] { m_family.store(family); })) return;

        const sockaddr_storage& addr = r.addresses.front();
        int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::runtime_error(ErrnoText("socket", errno));
        // Once stored, the descriptor is closed by StopSession or the session's destructor. If the
        // store is refused, this thread still owns it and must close it here.
        if (!Commit(*s, [&] { s->fd = fd; })) {
            ::close(fd);
            return;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

        // A non-blocking connect normally answers EINPROGRESS. The socket becomes writable when
        // the attempt has ended, well or badly, and SO_ERROR below tells which.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), r.lengths.front()) != 0 && errno != EINPROGRESS)
            throw std::runtime_error(ErrnoText("connect", errno));
        WaitResult w = WaitFor(fd, POLLOUT, s->wakeRead, connectWaitMs.load());
        if (w == WaitResult::Stopped) return;
        if (w == WaitResult::Timeout) {
            // Only this timeout sets IsFirstConnectError, on which the pump raises Connecting.
            // Other failures go through errLog in the catch below.
            Commit(*s, [&] {
                state_.store(SCOKETSTATE::STATE_CONNECTFAILED);
                IsFirstConnectError.store(true);
            });
            return;
        }
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        MJDebug::Log("socket连接返回... {0}", {engine::Value(err == 0)});
        if (err != 0) throw std::runtime_error(ErrnoText("connect", err));

        // The seed: exactly 4 bytes, however the reads split them. Whatever follows in the
        // same read is the start of the first frame.
        uint8_t buf[4096];
        size_t have = 0;
        while (have < 4) {
            if (WaitFor(fd, POLLIN, s->wakeRead, -1) == WaitResult::Stopped) return;
            ssize_t n = ::recv(fd, buf + have, sizeof buf - have, 0);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
                throw std::runtime_error(ErrnoText("reading the seed", errno));
            }
            if (n == 0) throw std::runtime_error("the server closed the connection before sending the seed");
            have += static_cast<size_t>(n);
        }
        int seed = ParseHex4(buf);
        if (seed < 0) throw std::runtime_error("the seed is not hexadecimal");
        MJDebug::Log("socket建立连接成功。{0}", {engine::Value(seed)});
        s->holder.SetSeed(seed);
        // If the reads brought 10 bytes, 4 were the seed and 6 go to the holder; with exactly 4
        // the span is empty.
        s->holder.PushData(std::span<const uint8_t>(buf + 4, have - 4));

        Commit(*s, [&] {
            // The 6 s timer fired first: this attempt has failed already.
            if (state_.load() != SCOKETSTATE::STATE_CONNECTING) return;
            seed_.store(seed);
            heart_delay.store(0);
            IsHeartChecker_.store(true);
            s->connected.store(true);
            // Both threads start inside Commit, so a stop either comes first and they never exist,
            // or comes later and StopSession finds them after joining this thread.
            s->receiveThread = std::thread([this, s] { ReceiveThread(s); });
            s->sendThread = std::thread([this, s] { SendThread(s); });
            IsFirstConnectSuc.store(true);
            // Stored after IsFirstConnectSuc, since the pump reads state_ first: a step that sees
            // success also finds the flag set and announces the connection.
            state_.store(SCOKETSTATE::STATE_CONNECTSUCCESS);
        });
    } catch (const std::exception& e) {
        std::string text = e.what();
        // After a stop Commit refuses, so a late failure of an abandoned attempt reaches neither
        // errLog nor the state.
        Commit(*s, [&] {
            errLog = text;
            state_.store(SCOKETSTATE::STATE_CONNECTFAILED);
            reconnectDelay.store(0);
        });
    }
}

// ---- receiving ----

void SocketConnect::ReceiveThread(Session* s) {
    ThreadCount counted;
    try {
        std::vector<uint8_t> buf(CacheSize);
        // These bytes have already left the socket, so poll would not report them; without this
        // call they would wait until the server sent more.
        if (!DeliverFrames(*s)) return;  // frames that came with the seed
        for (;;) {
            if (WaitFor(s->fd, POLLIN, s->wakeRead, -1) == WaitResult::Stopped) return;
            ssize_t n = ::recv(s->fd, buf.data(), buf.size(), 0);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
                throw std::runtime_error(ErrnoText("recv", errno));
            }
            if (n == 0) {
                // The server closed: no event and no state change; the heartbeat notices.
                Commit(*s, [&] { s->connected.store(false); });
                return;
            }
            s->holder.PushData(std::span<const uint8_t>(buf.data(), static_cast<size_t>(n)));
            if (!DeliverFrames(*s)) return;
        }
    } catch (const std::exception& e) {
        if (!s->stop.load()) MJDebug::LogError("Failed to clientSocket error. {0}", {engine::Value(e.what())});
    }
}

// Handles the complete frames the holder has, oldest first. False tells ReceiveThread to end,
// either because of a stop or because the budget is exceeded.
bool SocketConnect::DeliverFrames(Session& s) {
    while (s.holder.IsFinished()) {
        if (s.stop.load()) return false;
        // Runs on the receive thread, so listeners must be fit to be called there. It comes before
        // the payload is looked at, so a frame that does not inflate still counts as a sign of
        // life.
        Raise(NetEventType::MSG_HEART_BEAT);  // a failing listener must not stop the receiving
        auto payload = s.holder.TakeRecvData();
        if (!payload && s.holder.packLen() > 0)
            MJDebug::LogWarning("socket frame of " + std::to_string(s.holder.packLen()) + " bytes does not inflate; dropped");
        if (payload) {
            const std::string_view text(reinterpret_cast<const char*>(payload->data()), payload->size());
            if (engine::JsonNestingDepth(text) > engine::kMaxJsonDepth) {
                // Every listener would walk it recursively; the frame still was a sign of life.
                MJDebug::LogError("socket message of " + std::to_string(payload->size()) +
                                  " bytes dropped: JSON nested deeper than " + std::to_string(engine::kMaxJsonDepth) +
                                  " levels");
            } else {
                // The text replaces the inflated bytes at once: one copy waits, the one raised.
                std::string text = PayloadText(*payload);
                payload.reset();
                bool over = false;
                size_t waitingMessages = 0, waitingBytes = 0;
                const bool live = Commit(s, [&] {
                    waitingMessages = dataQueue.size() + 1;
                    // raisingBytes_ is the message whose listeners are running now; it has left
                    // the queue but still takes memory. With 600 bytes queued, 300 being raised
                    // and 200 new, the sum is 1100 and breaks a budget of 1000. A sum equal to the
                    // budget still fits.
                    waitingBytes = dataQueueBytes_ + raisingBytes_ + text.size();
                    if (waitingMessages > s.maxQueuedMessages || waitingBytes > s.maxQueuedBytes) {
                        // Nothing more of this connection will be raised: free it now.
                        over = true;
                        dataQueue.clear();
                        dataQueueBytes_ = 0;
                        return;
                    }
                    dataQueueBytes_ += text.size();
                    dataQueue.push_back(std::move(text));
                });
                if (!live) return false;
                if (over) {
                    // Queued before the error is logged: whoever reads the log line may count on
                    // the next step failing the connection.
                    AddDelegate([weak = s.weak_from_this()] {
                        if (auto current = weak.lock()) current->owner->FailedIfCurrent(current.get());
                    });
                    MJDebug::LogError("socket protocol error: " + std::to_string(waitingMessages) + " messages of " +
                                      std::to_string(waitingBytes) + " bytes would wait for the main thread, over the " +
                                      "budget of " + std::to_string(s.maxQueuedMessages) + " messages and " +
                                      std::to_string(s.maxQueuedBytes) + " bytes; closing the connection");
                    // The closing is left to the main thread because StopSession joins this
                    // receive thread, and a thread cannot join itself.
                    return false;
                }
            }
        }
        // Dropped frames come here too; one left at the head would be handled again.
        s.holder.RemoveFromHead();
    }
    return true;
}

// ---- sending ----

std::vector<uint8_t> SocketConnect::BuildFrame(std::string_view text, int32_t connectionSeed) {
    if (text.size() > MaxPayload)
        throw std::length_error("request of " + std::to_string(text.size()) + " bytes is over the frame limit of " +
                                std::to_string(MaxPayload));
    static const char* hex = "0123456789abcdef";
    std::vector<uint8_t> frame(4 + text.size());
    const size_t n = text.size();
    frame[0] = static_cast<uint8_t>(hex[(n >> 12) & 15]);
    frame[1] = static_cast<uint8_t>(hex[(n >> 8) & 15]);
    frame[2] = static_cast<uint8_t>(hex[(n >> 4) & 15]);
    frame[3] = static_cast<uint8_t>(hex[n & 15]);
    if (n > 0) std::memcpy(frame.data() + 4, text.data(), n);  // an empty view may hold no pointer
    FTCode::xorCodeing(FTCode::FrameSeed(n, connectionSeed), std::span<uint8_t>(frame.data() + 4, n));
    return frame;
}

void SocketConnect::Send(const std::string& text) {
    // True from the connect thread's success until the pump announces it. Text sent in that gap is
    // dropped with whatever was queued, so requests for the new connection belong after
    // EVENT_TYPE_SOCKET_SUCCESS.
    if (IsFirstConnectSuc.load()) {
        sendDataQueue.clear();
        return;
    }
    sendDataQueue.push_back(text);
}

void SocketConnect::SendOne() {
    // While not connected, text stays queued until Closed or the next success clears it. One call
    // takes one message.
    if (sendDataQueue.empty() || !IsConnect()) return;
    // The text leaves the queue before it is framed, so one that BuildFrame refuses as too long is
    // not tried again; the catch marks the connection failed.
    std::string text = std::move(sendDataQueue.front());
    sendDataQueue.pop_front();
    try {
        std::vector<uint8_t> frame = BuildFrame(text, seed_.load());
        Session& s = *session_;
        {
            std::lock_guard g(s.sendLock);
            s.frames.push_back(std::move(frame));
        }
        s.sendCv.notify_one();
    } catch (const std::exception& e) {
        state_.store(SCOKETSTATE::STATE_CONNECTFAILED);
        MJDebug::LogError("send error : {0}", {engine::Value(e.what())});
        return;
    }
    if (text.find(ScoketEventType::CMD_HEART_BEAT) == std::string::npos)
        MJDebug::Log("socket send==>{0}", {engine::Value(framework::LogMask::MaskSecrets(text))});
}

void SocketConnect::SendThread(Session* s) {
    ThreadCount counted;
    for (;;) {
        std::vector<uint8_t> frame;
        {
            std::unique_lock l(s->sendLock);
            s->sendCv.wait(l, [&] { return s->stop.load() || !s->frames.empty(); });
            // Checked ahead of the frames, so those still queued at a stop are not sent.
            if (s->stop.load()) return;
            frame = std::move(s->frames.front());
            s->frames.pop_front();
        }
        // The send's completion: an error fails the connection; a send that wrote nothing
        // closes it on the main thread, unless the connection was replaced meanwhile.
        size_t done = 0;
        std::string error;
        bool incomplete = false;
        try {
            while (done < frame.size()) {
                // send may take only part of a frame: if it accepts 600 of 1000 bytes, the next
                // call offers the remaining 400. MSG_NOSIGNAL turns a write to a closed peer into
                // an EPIPE error instead of a SIGPIPE that would end the process.
                ssize_t n = ::send(s->fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
                if (n > 0) {
                    done += static_cast<size_t>(n);
                } else if (n == 0) {
                    incomplete = true;
                    break;
                } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    // The send buffer is full; this waits for room without a time limit, and a
                    // stop ends the wait through the pipe.
                    if (WaitFor(s->fd, POLLOUT, s->wakeRead, -1) == WaitResult::Stopped) return;
                } else if (errno != EINTR) {
                    error = ErrnoText("send", errno);
                    break;
                }
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) {
            if (Commit(*s, [&] { state_.store(SCOKETSTATE::STATE_CONNECTFAILED); }))
                MJDebug::LogError("send erro:" + error);
        } else if (incomplete && !s->stop.load()) {
            AddDelegate([weak = s->weak_from_this()] {
                if (auto live = weak.lock()) live->owner->ClosedIfCurrent(live.get());
            });
        }
    }
}

// Runs as a queued action, by which time session_ may hold a newer connection; the comparison
// keeps that one open. The action holds a reference to s during the call, so its address cannot
// belong to another session.
void SocketConnect::ClosedIfCurrent(const Session* s) {
    if (session_.get() == s) Closed();
}

// Ends in STATE_CONNECTFAILED, from which the pump reconnects, whereas ClosedIfCurrent ends in
// STATE_DISCONNECT, from which it does not.
void SocketConnect::FailedIfCurrent(const Session* s) {
    if (session_.get() == s) SocketFailed();
}

// ---- closing ----

void SocketConnect::StopSession(const std::shared_ptr<Session>& s, bool logShutdownErrors) {
    {
        std::lock_guard g(_lock);
        s->stop.store(true);
    }
    {
        // The empty lock closes a gap: without it SendThread could read stop as false, miss the
        // notify that follows and then sleep for good, and the join below would hang.
        std::lock_guard g(s->sendLock);
    }
    s->sendCv.notify_all();
    // The threads never read this byte back, so the pipe stays readable and ends later waits too,
    // in whichever thread they happen.
    char c = 1;
    while (::write(s->wakeWrite, &c, 1) < 0 && errno == EINTR) {
    }
    // The connect thread starts the other two, so it is joined first.
    if (s->connectThread.joinable()) s->connectThread.join();
    if (s->receiveThread.joinable()) s->receiveThread.join();
    if (s->sendThread.joinable()) s->sendThread.join();
    // Closed after the joins, so no thread can still use a descriptor number that the system may
    // hand out again.
    if (s->fd >= 0) {
        if (s->connected.load() && ::shutdown(s->fd, SHUT_RDWR) != 0 && logShutdownErrors)
            MJDebug::LogError("Failed to Shutdown error. {0}", {engine::Value(ErrnoText("shutdown", errno))});
        ::close(s->fd);
        s->fd = -1;
    }
}

void SocketConnect::Closed() {
    MJDebug::Log("Closed ---------");
    if (session_) StopSession(std::exchange(session_, nullptr), true);
    {
        std::lock_guard g(_lock);
        // The threads are joined by now, so nothing of the old connection can refill the queue.
        // raisingBytes_ is left alone: a listener may have called this from inside FixedUpdate,
        // which resets it itself.
        dataQueue.clear();
        dataQueueBytes_ = 0;
    }
    sendDataQueue.clear();
    seed_.store(0);
    IsHeartChecker_.store(false);
    heart_delay.store(0);
    // Flags of the attempt just stopped must not be taken for the next one's.
    IsFirstConnectSuc.store(false);
    IsFirstConnectError.store(false);
    state_.store(SCOKETSTATE::STATE_DISCONNECT);
    framework::WaitTimeManager::CancelWait(connectTimer_);
    // Raised last, when everything is reset, because a listener may call Connect from inside this
    // event.
    Raise(ScoketEventType::SocketClose);
}

void SocketConnect::DisConnect() {
    state_.store(SCOKETSTATE::STATE_DISCONNECT);
    Closed();
}

// Closed leaves STATE_DISCONNECT, so the failed state has to be set after it for the pump to
// retry.
void SocketConnect::SocketFailed() {
    Closed();
    state_.store(SCOKETSTATE::STATE_CONNECTFAILED);
}

void SocketConnect::OnDestroy() {
    MonoSingleton::OnDestroy();
    Closed();
}

// Restarts the watch in FixedUpdate: unless a message containing CMD_USER_INFO is raised before
// the summed step times pass HEART_DELAY, the connection is closed and marked failed.
void SocketConnect::StartCheckHeart() {
    IsHeartChecker_.store(true);
    heart_delay.store(0);
}

void SocketConnect::SocketConnectSuc() {
    MJDebug::Log("socket建立连接成功。TriggerEvent");
    // Calls Trigger directly, so unlike with Raise, an exception from a listener reaches the
    // caller.
    Notification::Trigger(NetEventType::EVENT_TYPE_SOCKET_SUCCESS);
}

// ---- the action queue ----

void SocketConnect::AddDelegate(std::function<void()> action) {
    auto& q = Actions();
    std::lock_guard g(q.lock);
    q.UpdateQueue.push_back(std::move(action));
    q.NoUpdate.store(false);
}

void SocketConnect::sendGAQueue() {
    auto& q = Actions();
    if (q.NoUpdate.load()) return;
    std::vector<std::function<void()>> run;
    {
        std::lock_guard g(q.lock);
        // Takes the whole batch at once. Actions added while it runs wait for the next call, so
        // one that queues itself again cannot keep this loop going.
        run.swap(q.UpdateQueue);
        q.NoUpdate.store(true);
    }
    // Run outside the lock: an action may join a thread that is waiting to add one.
    for (auto& action : run) {
        if (!action) continue;
        // Caught for each action, so one that throws a std::exception does not cost the others
        // their turn.
        try {
            action();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("SocketConnect action failed: ") + e.what());
        }
    }
}

// ---- the pump ----

void SocketConnect::FixedUpdate() {
    const float dt = engine::Time::fixedDeltaTime();
    std::string err;
    {
        std::lock_guard g(_lock);
        if (!errLog.empty()) err = std::exchange(errLog, std::string());
    }
    if (!err.empty()) engine::Debug::LogError("socket error " + err);

    sendGAQueue();

    // Read after the actions have run, so a FailedIfCurrent among them takes effect in this same
    // step. Both a failed state and a fresh success end the step early, without raising a message
    // or sending.
    const SCOKETSTATE st = state_.load();
    if (st == SCOKETSTATE::STATE_CONNECTFAILED) {
        if (IsFirstConnectError.exchange(false)) {
            MJDebug::Log("socket首次连接失败");
            Raise(ScoketEventType::Connecting);
            GaManager::SendTecLog(BiLogEvent::SCOKET_FIXEDUPDATE_FAIL);
        }
        float delay = reconnectDelay.load() + dt;
        reconnectDelay.store(delay);
        if (delay > RECONNECT_DELAY) {
            // Reset before the attempt, so a connect timeout, which leaves this counter alone,
            // starts its next wait from 0.
            reconnectDelay.store(0);
            GaManager::SendTecLog(BiLogEvent::SCOKET_FIXEDUPDATE_RECONNECT);
            MJDebug::Log("弱网重连  reconnect--");
            reConnect();
        }
        return;
    }
    if (st == SCOKETSTATE::STATE_CONNECTSUCCESS && IsFirstConnectSuc.exchange(false)) {
        if (auto* beat = HeartBeat::GetInstance()) beat->StopHeartBeat();
        GaManager::SendTecLog(BiLogEvent::SCOKET_FIXEDUPDATE_SUCCESS);
        // Cleared before the event, so old text is gone while whatever listeners send from inside
        // the event is kept for the new connection.
        sendDataQueue.clear();
        Raise(NetEventType::EVENT_TYPE_SOCKET_SUCCESS);
        return;
    }

    // While locked, messages stay in dataQueue and keep counting towards the receive budget; the
    // heartbeat watch and sending go on.
    if (!m_lockState.load()) {
        std::optional<std::string> text;
        {
            std::lock_guard g(_lock);
            if (!dataQueue.empty()) {
                text = std::move(dataQueue.front());
                dataQueue.pop_front();
                dataQueueBytes_ -= text->size();
                // Changed under the same lock as dataQueueBytes_, so the receive thread never
                // finds these bytes missing from both counters.
                raisingBytes_ = text->size();
            }
        }
        if (text) {
            // The first such message ends the watch. Its event comes ahead of RawMsg, which still
            // carries the same text.
            if (IsHeartChecker_.load() && text->find(ScoketEventType::CMD_USER_INFO) != std::string::npos) {
                IsHeartChecker_.store(false);
                Raise(ScoketEventType::CMD_USER_INFO);
            }
            {
                engine::Args args;  // not a braced list: that would copy the text
                args.emplace_back(std::move(*text));
                text.reset();
                Raise(ScoketEventType::RawMsg, args);
            }
            std::lock_guard g(_lock);
            // Raise swallows listeners' exceptions, so this line is reached even when one throws;
            // otherwise the bytes would go on counting against the budget.
            raisingBytes_ = 0;
        }
    }
    // Follows the message part, so a CMD_USER_INFO raised in the last possible step still keeps
    // the connection.
    if (IsHeartChecker_.load()) {
        float delay = heart_delay.load() + dt;
        heart_delay.store(delay);
        if (delay > HEART_DELAY) {
            Closed();
            IsHeartChecker_.store(false);
            state_.store(SCOKETSTATE::STATE_CONNECTFAILED);
            heart_delay.store(0);
        }
    }
    // Comes last, so with an empty queue, text that a listener queued in this step can leave in
    // the same step.
    SendOne();
}

}  // namespace services
