#pragma once
// Keeps the hall connection alive. Once the server has answered the first "user_info",
// startHeartBeat sends a "heart_beat" at once and then every `delay` seconds of game time;
// every frame from the server (and every new connection) sets the unanswered count back to 0,
// and the pass that finds more than `num` unanswered heartbeats reconnects the socket.
//
// Its single instance lives on a persistent object, so it is also the framework's routine host
// (RoutineHostHook): installed when the instance wakes, taken back when it is destroyed.
//
// The count is reset from the socket's receive thread, so it lives in a shared atomic that the
// bus callback holds: a callback already in flight when the heartbeat is destroyed stays safe.
#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Value.h"

namespace services {

class JsonRequestData;

class HeartBeat : public framework::MonoSingleton<HeartBeat> {
    ENGINE_COMPONENT(HeartBeat, "HeartBeat")
public:
    HeartBeat();
    ~HeartBeat() override;

    int32_t num = 2;      // unanswered heartbeats tolerated
    float delay = 3.0f;   // seconds between passes

    // Listens to "MSG_HEART_BEAT" and "EVENT_TYPE_SOCKET_SUCCESS"; call once.
    void Init();
    // (Re)starts the rhythm with a fresh "heart_beat" request; the first pass runs at once.
    void startHeartBeat();
    // Stops the rhythm and forgets the request; the count stays.
    void StopHeartBeat();
    void onHeartbeatBack(const engine::Args& args);
    // Regaining focus sends the request at once and leaves one more pass before reconnecting.
    void OnApplicationFocus(bool hasFocus) override;

    int32_t timeoutNum() const { return timeoutNum_->load(); }
    bool IsRunning() const { return static_cast<bool>(routine_); }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Beat();

    std::shared_ptr<std::atomic<int32_t>> timeoutNum_;
    engine::Coroutine routine_;
    std::unique_ptr<JsonRequestData> heartRequest;
};

}  // namespace services
