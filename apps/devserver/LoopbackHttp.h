#pragma once
// What the stand-in HTTP services share: an HTTP server on 127.0.0.1 on its own thread, the
// service's mutex, and the gate that holds "stalled" requests until the test releases them (or
// the service stops).
#include <httplib.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace devserver {

// Requests held until released. Every call runs under the service's mutex.
class StallGate {
public:
    // Holds the caller (lock held on the service's mutex) until Release or Stop.
    void Hold(std::unique_lock<std::mutex>& lock) {
        ++stalled_;
        cv_.notify_all();
        const uint64_t epoch = epoch_;
        cv_.wait(lock, [&] { return stopping_ || epoch_ != epoch; });
        --stalled_;
    }
    void Release() {
        ++epoch_;
        cv_.notify_all();
    }
    void Stop() {
        stopping_ = true;
        cv_.notify_all();
    }
    int stalled() const { return stalled_; }

private:
    std::condition_variable cv_;
    bool stopping_ = false;
    uint64_t epoch_ = 0;
    int stalled_ = 0;
};

class LoopbackHttp {
public:
    httplib::Server server;
    // The service's own state is guarded by this mutex, and stalled requests wait on it.
    mutable std::mutex mutex;
    StallGate gate;

    ~LoopbackHttp() { Stop(); }

    // Connects a client may have waiting before they are accepted: a client's burst of parallel
    // requests must not lose a SYN (which costs it a second's retransmit).
    static constexpr int kListenBacklog = 128;

    // Listens (port 0: a free one) and serves on a thread; returns the port. Throws on failure.
    uint16_t Start(uint16_t wanted, const std::string& what) {
        int listening = -1;
        // A kept connection must not hold a reply's body until the client acknowledges its
        // headers (Nagle's wait against a delayed acknowledgement: 40 ms a request).
        server.set_tcp_nodelay(true);
        server.set_socket_options([&listening](socket_t sock) {
            httplib::default_socket_options(sock);
            listening = sock;
        });
        int bound = wanted ? (server.bind_to_port("127.0.0.1", wanted) ? wanted : -1) : server.bind_to_any_port("127.0.0.1");
        if (bound <= 0) throw std::runtime_error(what + ": cannot listen on 127.0.0.1:" + std::to_string(wanted));
        // The library listens with a queue of 5; listening again only changes the queue's length.
        if (listening >= 0 && ::listen(listening, kListenBacklog) != 0)
            throw std::runtime_error(what + ": cannot set the listen queue on 127.0.0.1:" + std::to_string(bound));
        port = static_cast<uint16_t>(bound);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
        return port;
    }
    // Opens the stall gate for good, then stops and joins.
    void Stop() {
        {
            std::lock_guard g(mutex);
            gate.Stop();
        }
        Join();
    }
    // Answers the requests stalled now.
    void ReleaseStalled() {
        std::lock_guard g(mutex);
        gate.Release();
    }
    int Stalled() const {
        std::lock_guard g(mutex);
        return gate.stalled();
    }
    // Stops and joins; the gate must be open already.
    void Join() {
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }
    uint16_t port = 0;

private:
    std::thread thread_;
};

}  // namespace devserver
