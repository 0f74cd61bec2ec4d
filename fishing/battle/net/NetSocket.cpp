/*
 * Runs a connection as two threads that meet in a queue of buffers. Callers append scrambled
 * frames to pending_, the send thread swaps the whole queue into writing_ and writes it without
 * holding the lock, and used buffers return to idle_. The receive thread connects, alternates
 * between reading headers and payloads, and starts the send thread once the seed is known.
 * Whichever of Finish, Stop or a failed connect first turns stopping_ to true decides what the
 * owner is told. The descriptor stays open until both threads are joined, so neither can touch a
 * reused number.
 */
#include "fishing/battle/net/NetSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "fishing/battle/net/NetInflater.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/events/EventCenter.h"

namespace fishing {

namespace {

std::atomic<int> g_threads{0};

// Counts a thread for as long as its procedure runs, whichever return or exception ends it.
struct ThreadCount {
    ThreadCount() { g_threads.fetch_add(1); }
    ~ThreadCount() { g_threads.fetch_sub(1); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;
};

std::string ErrnoText(const char* what, int err) { return std::system_error(err, std::generic_category(), what).what(); }

// Makes a bad header fit for the log: printable ASCII stays, other bytes become escapes, so G, E,
// T and a line feed read as GET\x0a.
std::string HeaderText(const uint8_t* p) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = p[i];
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

NetSocket::NetSocket(std::string server, int32_t port, ConnectFn onConnect, RecvFn onRecv, EndFn onError,
                     EndFn onClose)
    : server_(std::move(server)),
      port_(port),
      cbConnect_(std::move(onConnect)),
      cbRecv_(std::move(onRecv)),
      cbError_(std::move(onError)),
      cbClose_(std::move(onClose)) {
    // Non-blocking, and never read in this class: once Stop has written to it, it stays readable,
    // so a poll that begins later returns at once too.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::runtime_error(ErrnoText("eventfd", errno));
    // A constructor that throws gets no destructor call, so the eventfd has to be closed here. The
    // thread starts last, when every member is ready; callbacks may run before the constructor has
    // returned.
    try {
        recvThread_ = std::thread([this] { BeginConnect(); });
    } catch (...) {
        ::close(wakeFd_);
        throw;
    }
}

NetSocket::~NetSocket() {
    Stop();
    if (recvThread_.joinable()) recvThread_.join();
    if (sendThread_.joinable()) sendThread_.join();
    // Both threads are joined by now, so nothing can still be reading from, writing to or polling
    // these descriptors.
    std::lock_guard g(fdLock_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::close(wakeFd_);
}

int NetSocket::RunningThreadCount() { return g_threads.load(); }

bool NetSocket::OnOwnThread() const {
    const auto self = std::this_thread::get_id();
    return self == recvThread_.get_id() || self == sendThreadId_.load();
}

// ---- sending ----

NetBuffer& NetSocket::GetSendBuffer(size_t need) {
    // Needs pendingLock_ held. Only the newest buffer is tried, even if an older one has room,
    // because buffers are written oldest first and frames must keep their order. A frame larger
    // than NetBuffer::Size skips the pool and gets a buffer made for it.
    if (!pending_.empty() && pending_.back()->room() >= need) return *pending_.back();
    std::unique_ptr<NetBuffer> buffer;
    if (need <= NetBuffer::Size) {
        std::lock_guard g(idleLock_);
        if (!idle_.empty()) {
            buffer = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!buffer) {
        GameLogger::Info("NetBuffer create new");
        buffer = std::make_unique<NetBuffer>(need);
    }
    buffer->size = 0;
    pending_.push_back(std::move(buffer));
    return *pending_.back();
}

// len must equal what enc returns: it picks the buffer and feeds the budget, while enc's result
// advances the buffer's size. Framing under the lock keeps frames from several threads whole and
// lets none slip past OnSeed with the wrong seed.
template <class Encode>
void NetSocket::Append(size_t len, Encode&& enc) {
    std::lock_guard g(pendingLock_);
    if (stopping_.load() || overBudget_) return;
    // With 36-byte frames, 466033 of them (16777188 bytes) fit under the 16777216 limit and the
    // next one trips it. The flag is remembered, so a send thread that starts later still finds
    // it.
    if (pendingBytes_ + len > kMaxPendingBytes) {
        // Ended by the send thread, so the error is not reported inside the caller's send.
        overBudget_ = true;
        sendEvent_.notify_one();
        return;
    }
    NetBuffer& b = GetSendBuffer(len);
    // Before the seed the frame is scrambled with 0; OnSeed scrambles it again.
    b.size += enc(b.data(), b.size, seedKnown_ ? seed_ : 0);
    pendingBytes_ += len;
    // A busy sender needs no signal, since it checks pending_ again before it sleeps.
    if (senderWaiting_) sendEvent_.notify_one();
}

void NetSocket::Send(std::string_view str) {
    const size_t len = NetCoder::FrameLength(str);
    Append(len, [&](uint8_t* p, size_t at, int32_t seed) { return NetCoder::Encode(str, p, at, seed); });
}

void NetSocket::FireVerify(int64_t userId, int64_t tableId, int seatId, int weaponId, float x, float y, int bulletId) {
    Append(NetCoder::FireVerifyFrame, [&](uint8_t* p, size_t at, int32_t seed) {
        return NetCoder::EncodeFireVerify(p, at, userId, tableId, seatId, weaponId, x, y, bulletId, seed);
    });
}

void NetSocket::CatchVerify(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId,
                            float dirx, float diry) {
    Append(NetCoder::CatchVerifyFrame, [&](uint8_t* p, size_t at, int32_t seed) {
        return NetCoder::EncodeCatchVerify(p, at, userId, tableId, seatId, bulletId, weaponId, fishId, dirx, diry,
                                           NetCoder::CMD_CATCH_VERIFY, seed);
    });
}

void NetSocket::CatchVerify2(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId,
                             float dirx, float diry) {
    Append(NetCoder::CatchVerifyFrame, [&](uint8_t* p, size_t at, int32_t seed) {
        return NetCoder::EncodeCatchVerify2(p, at, userId, tableId, seatId, bulletId, weaponId, fishId, dirx, diry,
                                            seed);
    });
}

// The argument is ignored. With nothing pending the sender finds its condition still false and
// sleeps on.
void NetSocket::Send(int) {
    std::lock_guard g(pendingLock_);
    sendEvent_.notify_one();
}

// Called with pendingLock_ held. SendProc takes that lock first, so sendThreadId_ is stored before
// the new thread can reach a callback, and OnOwnThread recognises it there.
void NetSocket::StartSend() {
    sendThread_ = std::thread([this] { SendProc(); });
    sendThreadId_.store(sendThread_.get_id());
}

void NetSocket::SendProc() {
    ThreadCount counted;
    for (;;) {
        {
            std::unique_lock l(pendingLock_);
            senderWaiting_ = true;
            sendEvent_.wait(l, [&] { return stopping_.load() || overBudget_ || !pending_.empty(); });
            senderWaiting_ = false;
            if (stopping_.load()) return;
            if (overBudget_) {
                // Finish takes pendingLock_ itself, and a std::mutex must not be locked twice by
                // one thread.
                l.unlock();
                Finish(End::Error, "Close socket by SendOnce: the server does not read, " +
                                       std::to_string(kMaxPendingBytes) + " bytes wait to be sent");
                return;
            }
            // writing_ is empty here, so pending_ becomes an empty queue. Bytes being written no
            // longer count against the budget.
            writing_.swap(pending_);  // every pending buffer, oldest first
            pendingBytes_ = 0;
        }
        for (auto& buffer : writing_) {
            size_t done = 0;
            while (done < buffer->size) {
                // send may take only part of the data, so the loop goes on from done. MSG_NOSIGNAL
                // turns a write to a closed peer into EPIPE instead of a SIGPIPE, which by default
                // kills the process.
                const ssize_t n = ::send(fd_, buffer->data() + done, buffer->size - done, MSG_NOSIGNAL);
                if (n > 0) {
                    done += static_cast<size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else {
                    const int err = n < 0 ? errno : EPIPE;
                    writing_.clear();
                    Finish(End::Error, "Close socket by SendOnce Exception " + ErrnoText("send", err) +
                                           " errorCode=" + std::to_string(err));
                    return;
                }
            }
        }
        // Only standard buffers are pooled; larger ones are freed by the clear below, so one big
        // frame does not hold its memory for the whole connection.
        std::lock_guard g(idleLock_);
        for (auto& buffer : writing_)
            if (buffer->standard()) idle_.push_back(std::move(buffer));
        writing_.clear();
    }
}

// ---- connecting and receiving ----

int NetSocket::ConnectSocket(std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    // Asks for IPv6 results with IPv4 hosts given as mapped ::ffff: addresses, so one socket
    // family serves both. Turning IPV6_V6ONLY off below is what lets such an address be connected.
    hints.ai_flags = AI_V4MAPPED | AI_ALL;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port_);
    const int rc = ::getaddrinfo(server_.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        error = "cannot resolve \"" + server_ + "\": " + ::gai_strerror(rc);
        return -1;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(list, &::freeaddrinfo);
    // Stands only if the list is empty; each failed attempt replaces it, so the caller gets the
    // reason of the last address tried.
    error = "no address for \"" + server_ + "\"";
    for (addrinfo* a = list; a; a = a->ai_next) {
        int fd;
        {
            // Checking stopping_ and publishing fd_ under one lock leaves Stop no gap: either it
            // finds the descriptor and shuts it down, or this attempt sees the flag and opens
            // none.
            std::lock_guard g(fdLock_);
            if (stopping_.load()) return -1;
            fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0) {
                error = ErrnoText("socket", errno);
                return -1;
            }
            fd_ = fd;
        }
        int off = 0, on = 1, size = 32768;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        int err = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                // No time-out of its own; Stop ends the wait.
                pollfd p[2] = {{fd, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
                int n;
                while ((n = ::poll(p, 2, -1)) < 0 && errno == EINTR) {
                }
                // The wake-up may have come from wakeFd_, so the flag is checked before the
                // socket's result. The open descriptor stays in fd_ for the destructor.
                if (stopping_.load()) return -1;
                // A writable socket only means that the attempt is over; SO_ERROR tells whether it
                // succeeded (0) or why it failed.
                socklen_t len = sizeof err;
                err = 0;
                if (n < 0) err = errno;
                else ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            }
        }
        if (err == 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // reads and writes block from here on
            return fd;
        }
        error = ErrnoText("connect", err);
        std::lock_guard g(fdLock_);  // a failed attempt's socket is closed, not leaked
        ::close(fd);
        fd_ = -1;
    }
    return -1;
}

void NetSocket::BeginConnect() {
    ThreadCount counted;
    GameLogger::Info("NetCenter.BeginConnect");
    std::string error;
    if (ConnectSocket(error) < 0) {
        bool report;
        {
            std::lock_guard g(fdLock_);
            // If Stop came first, the failure is just its effect and is not reported. Otherwise
            // cbConnect_(false) is the only callback, and setting the flag makes later sends drop.
            report = !stopping_.exchange(true);
        }
        if (!report) return;
        GameLogger::LogWarning("ConnectCallback EndConnect exception " + error);
        if (cbConnect_) cbConnect_(false);
        return;
    }
    if (stopping_.load()) return;
    EventCenter::Post(Events::SOCKET_CONNECT_FINISH);
    try {
        RecvProc();
    } catch (const std::exception& e) {
        // Out of memory or threads: the connection ends like one that failed.
        Finish(End::Error, std::string("Close socket by RecvOnce Exception ") + e.what());
    }
}

// Moves from frame to frame by the headers, which are not scrambled: a fire frame at 0 has 32
// payload bytes after its 4 header bytes, so the next starts at 36. Rewriting the queue, setting
// the seed and starting the sender under one lock means no frame leaves with the old scrambling.
void NetSocket::OnSeed(int32_t seed) {
    std::lock_guard g(pendingLock_);
    // Frames queued before the seed were scrambled with 0: undo that, scramble with the seed.
    for (auto& buffer : pending_) {
        size_t at = 0;
        while (at + NetCoder::HeaderSize <= buffer->size) {
            const size_t len = NetCoder::DecodeNumber(buffer->data() + at);
            NetCoder::XorCodeing(buffer->data(), at + NetCoder::HeaderSize, len, 0);
            NetCoder::XorCodeing(buffer->data(), at + NetCoder::HeaderSize, len, seed);
            at += NetCoder::HeaderSize + len;
        }
    }
    seed_ = seed;
    seedKnown_ = true;
    StartSend();
}

// Header and payload share one buffer, each read from its start. recv asks only for the bytes
// still missing (wantLen - recvLen), so it never takes part of the next frame, and a short read
// just continues.
void NetSocket::RecvProc() {
    auto buffer = std::make_unique<uint8_t[]>(NetCoder::HeaderSize + NetCoder::MaxPayload);
    NetInflater inflater;
    bool header = true;
    bool seedKnown = false;
    int32_t seed = 0;
    size_t wantLen = NetCoder::HeaderSize, recvLen = 0;
    while (!stopping_.load()) {
        const ssize_t n = ::recv(fd_, buffer.get() + recvLen, wantLen - recvLen, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            Finish(End::Error, "Close socket by RecvOnce Exception " + ErrnoText("recv", errno));
            return;
        }
        if (n == 0) {
            Finish(End::Close, "Close socket by RecvOnce: the server closed the connection");
            return;
        }
        recvLen += static_cast<size_t>(n);
        if (recvLen < wantLen) continue;
        recvLen = 0;
        if (!header) {
            auto decoded = NetCoder::Decode(std::span<uint8_t>(buffer.get(), wantLen), seed, inflater);
            header = true;
            wantLen = NetCoder::HeaderSize;
            if (!decoded.error.empty()) {
                Finish(End::Error, "Close socket by RecvOnce: " + decoded.error);
                return;
            }
            // An unknown binary code gives neither error nor message and is skipped. The size
            // passed on is the inflated one, not the bytes received.
            if (decoded.message && !stopping_.load() && cbRecv_ &&
                !cbRecv_(std::move(*decoded.message), inflater.output().size())) {
                Finish(End::Error, "Close socket by RecvOnce: the receive queue is full");
                return;
            }
            continue;
        }
        if (!NetCoder::IsHeader(buffer.get())) {
            Finish(End::Error, "Close socket by RecvOnce: frame header \"" + HeaderText(buffer.get()) +
                                   "\" is not hexadecimal");
            return;
        }
        const uint16_t b = NetCoder::DecodeNumber(buffer.get());
        if (!seedKnown) {
            // The first header is the seed, whatever its value (0 included).
            seedKnown = true;
            seed = b;
            // The seed is in place before the owner hears of the connection, so what it sends from
            // cbConnect_ is scrambled correctly the first time.
            OnSeed(seed);
            if (!stopping_.load() && cbConnect_) cbConnect_(true);
        } else if (b != 0) {
            // Header 001F makes the next read 31 bytes. Zero must not get here: a recv of 0 bytes
            // returns 0, which would be taken for a close by the server.
            wantLen = b;
            header = false;
        } else if (!stopping_.load()) {
            EventCenter::Post(Events::SOCKET_RECV_HEARTBEAT);
        }
    }
}

// ---- ending ----

void NetSocket::Finish(End how, const std::string& reason) {
    bool report;
    {
        std::lock_guard g(fdLock_);
        report = !stopping_.exchange(true);
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }
    {
        std::lock_guard g(pendingLock_);
        pending_.clear();
        pendingBytes_ = 0;
        sendEvent_.notify_all();
    }
    if (!report) return;
    GameLogger::LogWarning(reason);
    GameLogger::LogWarning("Stop Stop Stop");
    if (how == End::Close) {
        if (cbClose_) cbClose_();
    } else if (cbError_) {
        cbError_();
    }
}

void NetSocket::Stop() {
    bool first;
    {
        std::lock_guard g(fdLock_);
        first = !stopping_.exchange(true);
        // ENOTCONN is expected when the connect has not completed or the peer has already gone, so
        // it is not logged.
        if (fd_ >= 0 && ::shutdown(fd_, SHUT_RDWR) != 0 && errno != ENOTCONN)
            GameLogger::LogWarning(ErrnoText("shutdown", errno));
    }
    if (first) GameLogger::LogWarning("Stop Stop Stop");
    const uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
    {
        // Taking the lock after setting stopping_ means a sender about to wait cannot miss the
        // signal, and no Append can add a frame after the clear.
        std::lock_guard g(pendingLock_);
        pending_.clear();
        pendingBytes_ = 0;
        sendEvent_.notify_all();
    }
    // A thread cannot join itself.
    if (OnOwnThread()) return;  // the destructor joins
    // The receive thread goes first because it is the one that assigns sendThread_; only after
    // this join is that member settled and fit to read.
    if (recvThread_.joinable()) recvThread_.join();
    if (sendThread_.joinable()) sendThread_.join();
}

bool NetSocket::seedReceived() const {
    std::lock_guard g(pendingLock_);
    return seedKnown_;
}

int32_t NetSocket::seed() const {
    std::lock_guard g(pendingLock_);
    return seed_;
}

// Counts buffers, not frames: several small frames can share one, and those the sender has already
// taken are left out.
size_t NetSocket::PendingBufferCount() const {
    std::lock_guard g(pendingLock_);
    return pending_.size();
}

size_t NetSocket::IdleBufferCount() const {
    std::lock_guard g(idleLock_);
    return idle_.size();
}

}  // namespace fishing
