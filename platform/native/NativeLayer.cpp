/*
 * Holds commands, answers and the app's background state in one State object that S() creates on
 * first use. CallNative goes straight to the host, while answers take a slower road: SendToClient
 * and SendToObject wrap the message in a closure, Schedule files it under its due time, and Pump,
 * run as a render hook, hands due messages to Deliver. Deliver looks the object up by name only
 * then, so a receiver created after the send can still hear it.
 */
#include "platform/native/NativeLayer.h"

#include <exception>
#include <map>
#include <mutex>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Time.h"
#include "platform/native/NativeReceiver.h"

namespace engine {

namespace {

struct State {
    std::unique_ptr<NativeHost> host;
    // Due time (unscaled seconds) -> work; equal times keep their order.
    std::multimap<double, std::function<void()>> pending;
    // -1 means no render hook is registered; the first Schedule adds one, and Reset returns to -1
    // so that a later Schedule adds it again.
    int pumpHook = -1;
    bool background = false;
};

State& S() {
    // The reset hook is added once per process, on the first touch of the state, because the
    // static itself outlives engine resets.
    static State s;
    static std::once_flag once;
    std::call_once(once, [] { Engine::AddResetHook([] { NativeLayer::Reset(); }); });
    return s;
}

void Deliver(const std::string& objectName, const std::string& message) {
    GameObject* go = GameObject::Find(objectName);
    std::vector<NativeReceiver*> receivers;
    if (go)
        for (const auto& c : go->components())
            if (auto* r = dynamic_cast<NativeReceiver*>(c.get()); r && !c->destroyed()) receivers.push_back(r);
    GUARD_OR_RETURN(Debug::LogWarning, !receivers.empty(), "native layer",
                    "no receiver named " + objectName + "; a message was dropped");
    // A receiver that throws on one message must not stop the frame or the next message.
    for (auto* r : receivers) {
        try {
            r->OnNativeCallback(message);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("native layer: a receiver failed on a message: ") + e.what());
        }
    }
}

}  // namespace

void NativeLayer::SetHost(std::unique_ptr<NativeHost> host) {
    auto& s = S();
    s.pending.clear();
    s.host = std::move(host);
}

NativeHost* NativeLayer::host() { return S().host.get(); }

void NativeLayer::CallNative(const std::string& command) {
    if (auto* h = S().host.get()) h->Receive(command);
}

bool NativeLayer::Schedule(std::function<void()> fn, double delay) {
    auto& s = S();
    GUARD_OR_RETURN(Debug::LogError, s.pending.size() < kMaxPending, "native layer",
                    std::to_string(kMaxPending) + " answers are waiting already; one was refused", false);
    if (s.pumpHook < 0) s.pumpHook = Engine::AddRenderHook([] { Pump(); });
    // A zero or negative delay is due now: at time 10.0 a delay of -2 is filed under 10.0 and one
    // of 1.5 under 11.5. The multimap inserts after equal keys, which keeps sending order.
    s.pending.emplace(Time::unscaledTime() + (delay > 0 ? delay : 0), std::move(fn));
    return true;
}

bool NativeLayer::SendToClient(std::string message, double delay) {
    return SendToObject(kReceiverName, std::move(message), delay);
}

bool NativeLayer::SendToObject(std::string objectName, std::string message, double delay) {
    // A message of exactly 1048576 bytes still passes. An oversized one is refused here, before it
    // takes a waiting slot.
    if (message.size() > kMaxMessageBytes) {
        Debug::LogError("native layer: a message of " + std::to_string(message.size()) + " bytes is over the bound of " +
                        std::to_string(kMaxMessageBytes) + "; refused");
        return false;
    }
    return Schedule([o = std::move(objectName), m = std::move(message)] { Deliver(o, m); }, delay);
}

size_t NativeLayer::PendingCount() { return S().pending.size(); }

void NativeLayer::Pump() {
    auto& s = S();
    // A phone's engine sleeps in the background; the host's answers wait for its return.
    if (s.background) return;
    const double now = Time::unscaledTime();
    // Only what is due now: work queued by a delivery waits for a later frame.
    std::vector<std::function<void()>> due;
    // Due work leaves the map before any of it runs, so a delivery may schedule or clear pending
    // without disturbing this loop.
    while (!s.pending.empty() && s.pending.begin()->first <= now) {
        due.push_back(std::move(s.pending.begin()->second));
        s.pending.erase(s.pending.begin());
    }
    for (auto& fn : due) fn();
}

DeviceFacts NativeLayer::Device() {
    if (auto* h = S().host.get()) return h->Device();
    return DeviceFacts{};
}

void NativeLayer::EnterBackground() {
    auto& s = S();
    if (s.background) return;
    // Set before the engine is told, so code reacting to the focus loss or pause already sees
    // inBackground() as true.
    s.background = true;
    Engine::Focus(false);
    Engine::Pause(true);
}

void NativeLayer::EnterForeground() {
    auto& s = S();
    if (!s.background) return;
    s.background = false;
    Engine::Pause(false);
    Engine::Focus(true);
}

bool NativeLayer::inBackground() { return S().background; }

void NativeLayer::Reset() {
    auto& s = S();
    s.pending.clear();
    s.host.reset();
    if (s.pumpHook >= 0) Engine::RemoveRenderHook(s.pumpHook);  // gone already after an engine reset
    s.pumpHook = -1;
    s.background = false;
}

}  // namespace engine
