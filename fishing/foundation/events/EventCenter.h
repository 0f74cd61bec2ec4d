#pragma once
// The fishing side's named event bus. Handlers register under a case-sensitive name; Trigger
// calls them at once, Post (any thread) queues the event for the main thread's per-frame Update,
// which the fishing pump runs. A posted event moves to the delivery list at the end of the first
// Update after the Post and is delivered by the Update after that: posted in frame N before the
// pump's event step ends, it comes in frame N+1; posted after it, in N+2.
//
// Each name holds an immutable handler list: registering or removing builds a new list, so a
// delivery calls the list as it stood when it began (a handler removed meanwhile is still called
// in that pass, one added is first called at the next raising). Handlers are the same when they
// call the same method on the same target (framework::Callback; script functions keep one
// identity through Callback::WithIdentity).
//
// A handler that throws is logged as "EventCenter exception: {0}\nstacktrace: {1}" and the other
// handlers of that event are still called. With Global.enableHandleEventException off, Trigger
// lets the exception reach its caller instead (a debugging switch); posted events always log.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/events/Callback.h"
#include "platform/core/Value.h"

namespace fishing {

class EventCenter {
public:
    // The debugging switch above; the scripts set it as Global.enableHandleEventException.
    static inline bool enableHandleEventException = true;

    using Handler = framework::Callback;

    struct EventInfo {
        std::string evt;
        engine::Args args;
    };

    static EventCenter& inst();

    // Registers cb under evt; a handler already there moves to the end of the list.
    static void Listen(std::string_view evt, const Handler& cb);
    // Removes the last occurrence of cb under evt; nothing when it is not there.
    static void Ignore(std::string_view evt, const Handler& cb);
    static void Trigger(std::string_view evt, const engine::Args& args = {});
    // Any thread.
    static void Post(std::string_view evt, engine::Args args = {});

    // Main thread, once a frame, from the fishing pump only.
    void Update();
    // Drops every registration; queued events stay and go to whoever listens when they come due.
    void ClearAll();

    // Inspection for tests and tools.
    size_t HandlerCount(std::string_view evt) const;
    size_t PendingCount() const;
    // Drops registrations and both queues (engine reset).
    void Reset();

private:
    using HandlerList = std::shared_ptr<const std::vector<Handler>>;
    // FNV-1a: event names are short. Not noexcept on purpose: the table then keeps each name's
    // hash, and a lookup does not hash the names it walks past.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const {
            uint64_t h = 14695981039346656037ull;
            for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };

    EventCenter();
    const std::vector<Handler>* Find(std::string_view evt) const;
    // Stores a new list under the entry; while a delivery runs, the old list is kept alive until
    // the outermost delivery ends (the running pass still reads it).
    void Replace(HandlerList& slot, HandlerList list);
    struct DeliveryScope;
    // Calls every handler of the list; logs a throwing one and goes on. With rethrow, the first
    // exception ends the pass and reaches the caller.
    static void Deliver(std::string_view evt, const std::vector<Handler>& list, const engine::Args& args,
                        bool rethrow);

    std::unordered_map<std::string, HandlerList, NameHash, std::equal_to<>> events_;
    mutable std::mutex toAddLock_;
    std::vector<EventInfo> toAdd_;  // under toAddLock_
    std::vector<EventInfo> infos_;  // main thread only
    int delivering_ = 0;            // nesting depth of running deliveries
    std::vector<HandlerList> retired_;
};

}  // namespace fishing
