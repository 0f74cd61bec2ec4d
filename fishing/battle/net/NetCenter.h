#pragma once
// The one owner of the table connection. It connects and closes, refuses sends while the
// connection is not ready (posting "SOCKET_NOT_CONNECTED"), queues what the receive thread
// decodes, and on the main thread (the fishing pump's first step) hands each message to the
// handlers registered under its key: "cmd", or "cmd_action" when result.action is a string.
//
// Connection changes are posted through the event centre. Each connection carries a
// generation: callbacks of a connection that was closed or replaced change nothing. A socket
// that ended by itself (peer close, error, failed connect) is joined on the main thread later.
// "ready" is cleared by Connect, so nothing is sent on a new connection before its seed.
//
// What waits for the main thread is bounded (kMaxQueuedMessages, kMaxQueuedBytes of inflated
// payload): a server that sends beyond it has its connection ended with an error.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fishing/battle/net/NetCoder.h"
#include "fishing/battle/net/NetHandler.h"

namespace fishing {

class NetSocket;

class NetCenter {
public:
    using Handler = NetHandler;
    static constexpr size_t kMaxQueuedMessages = 10000;
    static constexpr size_t kMaxQueuedBytes = size_t{64} << 20;

    static NetCenter& inst();

    static void Connect(const std::string& server, int32_t port);
    static void Close();
    // Compact JSON. Throws std::length_error for a message over 65,535 bytes.
    static void Send(const JObject& jobj);
    static void SendHotMessage(std::string_view json);
    static void FireVerify(int64_t userId, int64_t tableId, int seatId, int weaponId, float x, float y, int bulletId);
    static void CatchVerify(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId,
                            float dirx, float diry);
    static void CatchVerify2(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId,
                             float dirx, float diry);

    // A handler already under cmd moves to the end, so it is held once.
    static void Listen(std::string_view cmd, const Handler& cb);
    static void Ignore(std::string_view cmd, const Handler& cb);
    // Drops the queued messages (those of a dispatch in progress too).
    static void Clear();
    static void ClearEvent();
    static void ClearAllEvent();

    // The dispatch key of a message.
    static std::string GetCmdAction(const JObject& jobj);

    void Start() {}
    // Main thread: dispatches everything queued before and during the call, in arrival order.
    // A handler that throws is logged; the other handlers and messages still run.
    void Update();
    // Makes Update the fishing pump's table step.
    static void InstallPumpStep();
    // Tools (the runner's table road): sees every message on the main thread before its
    // handlers, whatever its key. An empty function removes it.
    static void SetMonitor(std::function<void(const JObject&)> monitor);

    // Queues a message as if it had been received (tools and benchmarks).
    void Deliver(JObject jobj);

    // Inspection for tests and tools.
    bool ready() const { return ready_.load(); }
    bool HasSocket() const;
    size_t QueuedCount() const;
    size_t HandlerCount(std::string_view cmd) const;
    // Closes, empties the queue and the handlers (engine reset).
    void Reset();

private:
    using HandlerList = std::shared_ptr<const std::vector<Handler>>;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    NetCenter() = default;
    void OnConnect(uint64_t generation, bool success);
    bool OnRecv(uint64_t generation, JObject&& jobj, size_t bytes);
    void OnClose(uint64_t generation);
    void OnError(uint64_t generation);
    // Moves the current socket aside; true when it was the generation's. Under lock_.
    bool RetireIfCurrent(uint64_t generation);
    // Joins the sockets that ended by themselves. Main thread.
    void ReapRetired();
    template <class SendFn>
    void SendGuarded(SendFn&& send);
    void Dispatch(const JObject& jobj);

    mutable std::mutex lock_;  // socket_, generation_, retired_; taken before queueLock_, never after
    std::unique_ptr<NetSocket> socket_;
    uint64_t generation_ = 0;
    std::vector<std::unique_ptr<NetSocket>> retired_;
    std::atomic<bool> ready_{false};

    mutable std::mutex queueLock_;
    std::deque<JObject> queue_;
    size_t queuedBytes_ = 0;
    std::deque<JObject> batch_;  // main thread: what Update is dispatching

    mutable std::mutex msgsLock_;  // msgs_ changes; reads are on the main thread
    std::unordered_map<std::string, HandlerList, NameHash, std::equal_to<>> msgs_;
    std::string key_;  // the dispatch key being built, reused
    std::function<void(const JObject&)> monitor_;
};

}  // namespace fishing
