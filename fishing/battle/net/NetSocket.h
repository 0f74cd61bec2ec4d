#pragma once
// One TCP connection to the fishing table server, for one connection attempt.
//
// The receive thread connects (IPv6 socket, IPv4 reached as mapped addresses), posts
// "SOCKET_CONNECT_FINISH", takes the first header as the connection seed, starts the send
// thread and reports the connection; then reads frames: an empty frame is the server's
// heartbeat ("SOCKET_RECV_HEARTBEAT"), any other is unscrambled, inflated and decoded into one
// message for the owner. The send thread writes pooled buffers, every pending one per wake-up.
//
// Sends are framed and scrambled on the caller's thread under the pending lock. Frames sent
// before the seed has come are queued and scrambled again with the seed when it arrives, so
// they reach the server readable. A frame that does not fit the current buffer starts a new one.
//
// The connection ends once: by the peer (onClose), by an error on either thread or a payload
// that cannot be decoded (onError, the reason logged as a warning), or by Stop. Each ends the
// other thread quietly, so exactly one of onClose and onError is called, and none after Stop.
// Stop is a flag and a socket shutdown; it joins the threads unless it runs on one of them (the
// destructor joins them then). Destroy a NetSocket from outside its threads.
//
// Callbacks run on the socket's threads. onRecv answers false to refuse the message (the owner
// is over its budget): the connection then ends with an error.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fishing/battle/net/NetBuffer.h"
#include "fishing/battle/net/NetCoder.h"

namespace fishing {

class NetSocket {
public:
    using ConnectFn = std::function<void(bool success)>;
    using RecvFn = std::function<bool(JObject&& message, size_t inflatedBytes)>;
    using EndFn = std::function<void()>;

    // Starts the receive thread, which connects; returns at once.
    NetSocket(std::string server, int32_t port, ConnectFn onConnect, RecvFn onRecv, EndFn onError, EndFn onClose);
    ~NetSocket();
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    // What may wait to be written: a server that stops reading ends the connection with an
    // error once this much is pending, instead of the pending buffers growing without end.
    static constexpr size_t kMaxPendingBytes = size_t{16} << 20;

    // One text frame. Throws std::length_error for a payload over 65,535 bytes. After the
    // connection has ended, sends are dropped.
    void Send(std::string_view str);
    void FireVerify(int64_t userId, int64_t tableId, int seatId, int weaponId, float x, float y, int bulletId);
    void CatchVerify(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId, float dirx,
                     float diry);
    void CatchVerify2(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId,
                      float dirx, float diry);
    // Only wakes the send thread.
    void Send(int len);
    void Stop();

    // Inspection for tests and tools.
    bool seedReceived() const;
    int32_t seed() const;
    bool ended() const { return stopping_.load(); }
    size_t PendingBufferCount() const;
    size_t IdleBufferCount() const;
    static int RunningThreadCount();

private:
    enum class End { Close, Error };

    // Runs enc(buffer, offset, seed) for a frame of len bytes, under the pending lock.
    template <class Encode>
    void Append(size_t len, Encode&& enc);
    NetBuffer& GetSendBuffer(size_t need);
    void BeginConnect();
    int ConnectSocket(std::string& error);
    void RecvProc();
    void OnSeed(int32_t seed);
    void StartSend();
    void SendProc();
    void Finish(End how, const std::string& reason);
    bool OnOwnThread() const;

    const std::string server_;
    const int32_t port_;
    ConnectFn cbConnect_;
    RecvFn cbRecv_;
    EndFn cbError_;
    EndFn cbClose_;

    mutable std::mutex pendingLock_;  // pending_, seed, the send thread's wake-up
    std::condition_variable sendEvent_;
    std::vector<std::unique_ptr<NetBuffer>> pending_;
    std::vector<std::unique_ptr<NetBuffer>> writing_;  // the send thread's
    bool senderWaiting_ = false;
    size_t pendingBytes_ = 0;
    bool overBudget_ = false;
    bool seedKnown_ = false;
    int32_t seed_ = 0;

    mutable std::mutex idleLock_;
    std::vector<std::unique_ptr<NetBuffer>> idle_;

    mutable std::mutex fdLock_;  // fd_ and every change of stopping_
    int fd_ = -1;
    int wakeFd_ = -1;  // ends the wait of a connect in progress
    std::atomic<bool> stopping_{false};

    std::thread recvThread_;
    std::thread sendThread_;  // started by the receive thread; read elsewhere only after joining it
    std::atomic<std::thread::id> sendThreadId_{};
};

}  // namespace fishing
