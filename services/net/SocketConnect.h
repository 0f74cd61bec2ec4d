#pragma once
// The client's one TCP connection to the hall server.
//
// Threads. Connect starts a connect thread (resolve, connect within connectWaitMs, read the
// 4-hex-digit seed); on success it starts the receive thread (reassembles, unscrambles and
// inflates frames into the receive queue, raises "MSG_HEART_BEAT" per frame) and the send
// thread (writes queued frames; its completion reports failures). Every thread belongs to one
// connection attempt (a Session). Closed stops the session: it sets the session's stop flag
// under the state lock, wakes every wait, and joins all three threads before it empties the
// queues, so a stopped thread never changes the state or the queues afterwards. Background
// threads change shared state only through a commit that checks that flag under the same lock.
// Every wait of those threads ends on the stop, so Closed returns at once: name resolution,
// which cannot be interrupted, runs on a thread of its own that touches nothing but its result;
// one that outlives its attempt is dropped with it and joined later on a joiner thread.
//
// Budget. What waits for the main thread (one message a step) is bounded by the settings
// "socket.receiveQueueBytes" (inflated bytes, default 64 MiB; the message being raised counts
// until its listeners return) and "socket.receiveQueueMessages" (default 10,000), read at
// Connect. A message is held once, as the text that is raised, never copied on the way. A server that sends beyond them commits a protocol error:
// the queue is dropped, the error logged, and the next step fails the connection (SocketFailed),
// so it reconnects 2 s later. A message nested deeper than engine::kMaxJsonDepth is dropped
// with an error (its frame still is a sign of life). Events the socket raises itself are
// guarded: a listener that throws is logged with the event's name and the work goes on.
//
// The main thread does the rest in the fixed-step pump: it writes errors of the connect
// thread to the log, runs the action queue, announces a new connection, watches for the first
// "user_info", raises one received message per step as "RawMsg", sends one queued request per
// step and reconnects 2 s after a failure.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Routine.h"

namespace services {

// The spelling of SCOKETSTATE and scoketState is part of the scripts' interface; keep it.
enum class SCOKETSTATE : int {
    STATE_NONE = 0,
    STATE_CONNECTING = 1,
    STATE_CONNECTSUCCESS = 2,
    STATE_CONNECTFAILED = 3,
    STATE_DISCONNECT = 4,
};

enum class AddressFamily { InterNetwork, InterNetworkV6 };

struct NetEventType {
    static constexpr const char* MSG_HEART_BEAT = "MSG_HEART_BEAT";
    static constexpr const char* MSG_NET_RECONNECTED = "MSG_NET_RECONNECTED";
    static constexpr const char* EVENT_TYPE_SOCKET_SUCCESS = "EVENT_TYPE_SOCKET_SUCCESS";
};

struct ScoketEventType {
    static constexpr const char* CMD_BIND_USER = "bind_user";
    static constexpr const char* CMD_USER_INFO = "user_info";
    static constexpr const char* CMD_HEART_BEAT = "heart_beat";
    static constexpr const char* RawMsg = "RawMsg";
    static constexpr const char* Connecting = "Connecting";
    static constexpr const char* SocketClose = "SocketClose";
};

class SocketConnect : public framework::MonoSingleton<SocketConnect> {
    ENGINE_COMPONENT(SocketConnect, "SocketConnect")
public:
    static constexpr size_t CacheSize = 32768;     // bytes per receive
    static constexpr size_t MaxPayload = 65535;    // what 4 hex digits can express
    static constexpr float HEART_DELAY = 3.0f;     // the first "user_info" must come within this
    static constexpr float CONNECT_TIMEOUT = 6.0f; // game-time limit of an attempt
    static constexpr float RECONNECT_DELAY = 2.0f;
    // Real-time limit of the TCP connect on the connect thread. Tests shorten it.
    static inline std::atomic<int> connectWaitMs{6000};
    static constexpr const char* kReceiveBudgetBytesKey = "socket.receiveQueueBytes";
    static constexpr const char* kReceiveBudgetMessagesKey = "socket.receiveQueueMessages";
    static constexpr size_t kDefaultReceiveBudgetBytes = size_t{64} << 20;
    static constexpr size_t kDefaultReceiveBudgetMessages = 10000;

    SocketConnect();
    ~SocketConnect() override;

    // Starts a new connection to host:port (Closed first, which raises "SocketClose").
    void Connect(const std::string& host, int32_t port);
    // Connects again to the last server; nothing before any Connect or while connecting.
    void reConnect();
    // Closes for good: nothing reconnects afterwards but an explicit Connect or reConnect.
    void DisConnect();
    // Tears the connection down (threads joined, queues emptied) and raises "SocketClose".
    // Returns at once, even while the connect thread resolves the name or connects.
    void Closed();
    // Closed, then the failed state, so the pump reconnects.
    void SocketFailed();
    // Queues one request text. Dropped (with the whole queue) while a new connection is up
    // but not yet announced.
    void Send(const std::string& text);

    bool isConnectSuccess() const { return scoketState() == SCOKETSTATE::STATE_CONNECTSUCCESS; }
    // The connection is up: connected and the seed read, and the server has not closed it.
    bool IsConnect() const;
    int32_t Seed() const { return seed_.load(); }
    // While set, received messages stay queued.
    void setLockState(bool locked) { m_lockState.store(locked); }
    // Restarts the watch for the first "user_info".
    void StartCheckHeart();
    void SocketConnectSuc();
    // The addresses of a host name or address text; the first one's family becomes the
    // connection's. Throws std::runtime_error when the name does not resolve.
    std::vector<std::string> CheckIP(const std::string& host);

    // The main-thread action queue: AddDelegate from any thread; the pump runs the actions
    // queued before the step began, in order. An action that adds queues for the next step.
    static void AddDelegate(std::function<void()> action);
    static void sendGAQueue();

    SCOKETSTATE scoketState() const { return state_.load(); }
    AddressFamily family() const { return m_family.load(); }
    const std::string& serverIp() const { return m_serverIp; }
    int32_t serverPort() const { return m_serverPort; }

    // The wire frame of one request: lower-case hex length and the scrambled UTF-8 payload.
    // Throws std::length_error for a payload of more than MaxPayload bytes.
    static std::vector<uint8_t> BuildFrame(std::string_view text, int32_t connectionSeed);

    // Inspection for tests and tools.
    size_t PendingReceiveCount() const;
    size_t PendingReceiveBytes() const;
    // Name resolutions still running, those of abandoned attempts included.
    static int PendingResolveCount();
    // Called on the resolving thread before each resolution of a connect attempt (tests hold
    // it there); an empty function removes it.
    static void SetResolveHookForTests(std::function<void(const std::string& host)> hook);
    size_t PendingSendCount() const { return sendDataQueue.size(); }
    bool IsHeartChecker() const { return IsHeartChecker_.load(); }
    // Socket threads of every instance that are running now.
    static int RunningThreadCount();

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    struct Session;

    void ConnectThread(Session* s);
    void ReceiveThread(Session* s);
    void SendThread(Session* s);
    bool DeliverFrames(Session& s);
    // Runs f under the state lock unless the session was stopped; true when it ran.
    template <class F>
    bool Commit(Session& s, F&& f);
    // Stops and joins the session's threads and closes its socket; no events.
    void StopSession(const std::shared_ptr<Session>& s, bool logShutdownErrors);
    void SendOne();
    void ClosedIfCurrent(const Session* s);
    void FailedIfCurrent(const Session* s);

    mutable std::mutex _lock;  // the receive queue and every commit of a background thread
    // Received messages as text, made on the receive thread: the main thread raises the one
    // copy it takes out, which counts against the budget until its listeners are done.
    std::deque<std::string> dataQueue;
    size_t dataQueueBytes_ = 0;             // guarded by _lock
    size_t raisingBytes_ = 0;               // guarded by _lock: the message being raised
    std::deque<std::string> sendDataQueue;  // main thread only
    std::shared_ptr<Session> session_;      // main thread only
    engine::Coroutine connectTimer_;

    std::atomic<int32_t> seed_{0};
    std::string m_serverIp;
    int32_t m_serverPort = 0;
    std::string errLog;  // guarded by _lock
    std::atomic<bool> m_lockState{false};
    std::atomic<SCOKETSTATE> state_{SCOKETSTATE::STATE_NONE};
    std::atomic<AddressFamily> m_family{AddressFamily::InterNetwork};
    std::atomic<bool> IsFirstConnectError{false};
    std::atomic<bool> IsFirstConnectSuc{false};
    std::atomic<float> reconnectDelay{0};
    std::atomic<bool> IsHeartChecker_{false};
    std::atomic<float> heart_delay{0};
};

}  // namespace services
