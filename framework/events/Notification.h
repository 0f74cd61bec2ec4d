#pragma once
// The process-wide named event bus. Registrations are (callback, owner) pairs under a
// case-sensitive name, called in registration order. Trigger delivers at once on the calling
// thread; Post (any thread) queues an event that Update delivers one frame later.
//
// The table is guarded by a lock for lookups and changes, taken once per Trigger, which calls the
// chain as it stood when the Trigger began outside the lock: the hall socket's receive thread
// triggers the heartbeat signal while the main thread listens and removes, and callbacks may
// listen or remove while they are being called. A registration bound to an engine object that
// has been destroyed is skipped and dropped (see Callback). The bus catches nothing: an exception thrown by a callback ends that delivery and reaches the
// caller.
#include <string>
#include <string_view>

#include "framework/events/Callback.h"
#include "framework/events/Owner.h"
#include "platform/core/Value.h"

namespace framework {

class Notification {
public:
    static void Listen(std::string_view name, const Callback& callback, const Owner& owner);
    static void Trigger(std::string_view name, const engine::Args& args = {});
    static void Post(std::string_view name, engine::Args args = {});
    // Removes exactly the registration (callback, owner); drops the event when none is left.
    static void Remove(std::string_view name, const Callback& callback, const Owner& owner);
    // Removes every registration of a non-null owner; drops the events left empty.
    static void RemoveAll(const Owner& owner);
    static void Update();
    static void ClearAllEvent();
    // Removes every registration whose owner is a script table; empty events stay.
    static void ClearLuaAllEvent();

    // Inspection for tests and tools.
    static bool HasEvent(std::string_view name);
    static size_t ListenerCount(std::string_view name);
    static size_t EventCount();
    static size_t PendingPostCount();

    // Empties the table and both posted lists (engine reset).
    static void Reset();
};

// Well-known event names.
struct Events {
    static constexpr const char* GAME_STATE_CHANGE = "GAME_STATE_CHANGE";
    static constexpr const char* EVENT_WINDOW_STATE_CHANGE = "EVENT_WINDOW_STATE_CHANGE";
    static constexpr const char* USER_LOGIN_SUCCESS = "USER_LOGIN_SUCCESS";
};

}  // namespace framework
