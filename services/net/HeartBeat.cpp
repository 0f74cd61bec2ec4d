#include "services/net/HeartBeat.h"

#include "framework/events/Notification.h"
#include "framework/hooks/RoutineHostHook.h"
#include "framework/logging/MJDebug.h"
#include "services/net/JsonRequestData.h"
#include "services/net/SocketConnect.h"

namespace services {

using framework::Callback;
using framework::Notification;

namespace {
// The identity of the bus callback, so Remove finds exactly this registration.
const char kHeartbeatBack = 0;

Callback BackCallback(HeartBeat* self, std::shared_ptr<std::atomic<int32_t>> count) {
    return Callback::WithIdentity(self, &kHeartbeatBack, [count = std::move(count)](const engine::Args&) { count->store(0); });
}
}  // namespace

HeartBeat::HeartBeat() : timeoutNum_(std::make_shared<std::atomic<int32_t>>(0)) {}

HeartBeat::~HeartBeat() { Notification::RemoveAll(this); }

void HeartBeat::Init() {
    Callback back = BackCallback(this, timeoutNum_);
    Notification::Listen(NetEventType::MSG_HEART_BEAT, back, this);
    Notification::Listen(NetEventType::EVENT_TYPE_SOCKET_SUCCESS, back, this);
}

void HeartBeat::onHeartbeatBack(const engine::Args&) { timeoutNum_->store(0); }

void HeartBeat::startHeartBeat() {
    StopHeartBeat();
    heartRequest = std::make_unique<JsonRequestData>(ScoketEventType::CMD_HEART_BEAT);
    routine_ = StartCoroutine(Beat());
}

void HeartBeat::StopHeartBeat() {
    if (routine_) {
        StopCoroutine(routine_);
        routine_ = {};
        heartRequest.reset();
    }
}

engine::Routine HeartBeat::Beat() {
    for (;;) {
        if (timeoutNum_->load() > num) {
            framework::MJDebug::Log("HeartBeat重连");
            if (auto* socket = SocketConnect::Instance()) socket->reConnect();
        } else if (heartRequest) {
            heartRequest->Send();
        }
        timeoutNum_->fetch_add(1);
        co_await engine::WaitForSeconds{delay};
    }
}

void HeartBeat::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus || !heartRequest) return;
    heartRequest->Send();
    timeoutNum_->store(2);
}

void HeartBeat::Awake() { framework::RoutineHostHook::Install(this); }

void HeartBeat::OnDestroy() {
    MonoSingleton::OnDestroy();
    framework::RoutineHostHook::Uninstall(this);
    Notification::RemoveAll(this);
}

}  // namespace services
