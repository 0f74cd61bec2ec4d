#pragma once
// Test helper: an HTTP server on 127.0.0.1 (a free port) running on its own thread, with
// handlers the test registers before Start. A Gate lets a handler hold its answer until the test
// opens it, so a test controls a stall instead of timing one; Stop opens every gate first.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/web/WebRequest.h"

namespace engine::testing {

class Gate {
public:
    // Blocks until Open; true when opened (always, once Open ran).
    void Wait() {
        std::unique_lock lock(m_);
        ++waiting_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
    }
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    // Handlers that have reached Wait so far.
    int waiting() {
        std::lock_guard lock(m_);
        return waiting_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    int waiting_ = 0;
};

class TestHttpServer {
public:
    TestHttpServer() {
        // One request per connection, so many clients at once never wait on an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    }
    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    Gate& gate() { return gate_; }

    int Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("test server: cannot bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
        return port_;
    }

    void Stop() {
        gate_.Open();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    Gate gate_;
    std::thread thread_;
    int port_ = 0;
};

// Ticks frames until done() answers true, waiting for network news between frames; false when
// the safety limit of real time ran out first (a hung test, not a timed expectation). Each frame
// advances the virtual clock by the real time it took, so game-time limits elsewhere (a socket's
// connect limit) keep their real meaning while the test waits on a server.
inline bool FramesUntil(const std::function<bool()>& done, double limitSeconds = 60) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
    auto last = Clock::now();
    while (!done()) {
        if (Clock::now() > end) return false;
        if (WebRequest::InFlightCount() > 0)
            WebRequest::WaitForActivity(5);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = Clock::now();
        Engine::Tick(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    return true;
}

}  // namespace engine::testing
