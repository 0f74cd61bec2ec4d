#pragma once
// The client's side of the host application's native layer: the one exit for commands
// (CallNative), the road back (SendToClient: never within the call, but at the end of the first
// frame it is due in, to the components of the object "NativeToClient" that are NativeReceivers), device queries, and the phone's life cycle
// (going to the background raises the engine's focus loss and pause, coming back the reverse).
//
// Without a host the exit delivers nothing and the queries answer a desktop's defaults.
// Messages back are bounded: a message over kMaxMessageBytes, or beyond kMaxPending waiting, is
// refused with an error; a message that finds no receiver is dropped with a warning. Answers
// due later wait on the real (unscaled) clock, as a phone's would. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/native/NativeHost.h"

namespace engine {

class NativeLayer {
public:
    static constexpr const char* kReceiverName = "NativeToClient";
    static constexpr size_t kMaxMessageBytes = 1 << 20;
    static constexpr size_t kMaxPending = 10000;

    // Replaces the host (null: none). Pending answers of the old host are dropped.
    static void SetHost(std::unique_ptr<NativeHost> host);
    static NativeHost* host();

    // The one exit towards the native layer.
    static void CallNative(const std::string& command);

    // Queues a message for the receiver, delivered once delay seconds have passed (at the earliest
    // at the end of this frame). False when it was refused.
    static bool SendToClient(std::string message, double delay = 0);
    // The same for the receivers of another named object (the fishing side's "SdkHost").
    static bool SendToObject(std::string objectName, std::string message, double delay = 0);
    // Runs fn after delay seconds on the main thread (a host's slow work: a location fix).
    static bool Schedule(std::function<void()> fn, double delay);
    static size_t PendingCount();

    static DeviceFacts Device();

    // The phone's life cycle.
    static void EnterBackground();
    static void EnterForeground();
    static bool inBackground();

    // Drops the host and everything pending (engine reset).
    static void Reset();

private:
    static void Pump();
};

}  // namespace engine
