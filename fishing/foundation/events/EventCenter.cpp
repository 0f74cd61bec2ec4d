/*
 * Keeps a table of handler lists and calls them either directly from Trigger or from a two-stage
 * queue that Update drains. Both paths look up the current list, open a DeliveryScope and hand the
 * list to Deliver by plain reference. Listen, Ignore and ClearAll may run inside a handler, so
 * they swap lists out instead of editing them and park the old ones in retired_. The lock covers
 * only toAdd_; the table, the delivery depth and retired_ have none, so everything but Post
 * belongs on one thread.
 */
#include "fishing/foundation/events/EventCenter.h"

#include <algorithm>

#include "fishing/foundation/core/ExceptionText.h"
#include "fishing/foundation/core/GameLogger.h"
#include "platform/core/Engine.h"

namespace fishing {

EventCenter::EventCenter() = default;

EventCenter& EventCenter::inst() {
    static EventCenter* center = [] {
        auto* c = new EventCenter();  // lives for the whole process, threads may still post at exit
        // The object outlives an engine reset and is emptied instead, so references from inst()
        // stay valid.
        engine::Engine::AddResetHook([c] { c->Reset(); });
        return c;
    }();
    return *center;
}

// Keeps the lists that a running pass reads alive without paying a reference count per raising.
struct EventCenter::DeliveryScope {
    EventCenter& center;
    explicit DeliveryScope(EventCenter& c) : center(c) { ++center.delivering_; }
    ~DeliveryScope() {
        // Only the outermost pass may free the parked lists, since an outer one may still be
        // reading them. As a destructor this also runs when Trigger lets an exception through.
        if (--center.delivering_ == 0) center.retired_.clear();
    }
};

const std::vector<EventCenter::Handler>* EventCenter::Find(std::string_view evt) const {
    auto it = events_.find(evt);
    return it == events_.end() ? nullptr : it->second.get();
}

void EventCenter::Replace(HandlerList& slot, HandlerList list) {
    // The old list must be parked before the slot is overwritten. A running pass holds no share in
    // it, so the assignment could free the list under its loop.
    if (delivering_ > 0) retired_.push_back(std::move(slot));
    slot = std::move(list);
}

void EventCenter::Listen(std::string_view evt, const Handler& cb) {
    auto& self = inst();
    auto it = self.events_.find(evt);
    if (it == self.events_.end()) {
        // Adding an entry may rehash the table, but a running pass points at the vector, not at
        // the entry, and is not disturbed.
        self.events_.emplace(std::string(evt), std::make_shared<const std::vector<Handler>>(1, cb));
        return;
    }
    auto list = std::make_shared<std::vector<Handler>>();
    list->reserve(it->second->size() + 1);
    const auto& old = *it->second;
    auto last = std::find(old.rbegin(), old.rend(), cb);
    for (auto i = old.begin(); i != old.end(); ++i)
        if (last == old.rend() || i != std::prev(last.base())) list->push_back(*i);
    // last.base() lies one past the match, so std::prev names the element to skip. Listening with
    // B on [A, B, C] gives [A, C, B].
    list->push_back(cb);
    self.Replace(it->second, std::move(list));
}

void EventCenter::Ignore(std::string_view evt, const Handler& cb) {
    auto& self = inst();
    auto it = self.events_.find(evt);
    if (it == self.events_.end()) return;
    const auto& old = *it->second;
    auto last = std::find(old.rbegin(), old.rend(), cb);
    if (last == old.rend()) return;
    auto list = std::make_shared<std::vector<Handler>>(old);
    // The position is found in the old list and applied to its copy. Removing the only handler
    // leaves an empty list under the name, which is why the raising paths test for empty as well
    // as null.
    list->erase(list->begin() + (std::prev(last.base()) - old.begin()));
    self.Replace(it->second, std::move(list));
}

void EventCenter::Deliver(std::string_view evt, const std::vector<Handler>& list, const engine::Args& args,
                          bool rethrow) {
    for (size_t i = 0; i < list.size(); ++i) {
        // The try block sits inside the loop, so one failing handler does not end the pass. The
        // description has to be taken within the catch, while the exception is still current.
        try {
            list[i](args);
        } catch (...) {
            if (rethrow) throw;
            GameLogger::LogErrorFormat("EventCenter exception: {0}\nstacktrace: {1}",
                                       {DescribeCurrentException(), "handler " + std::to_string(i + 1) + " of " +
                                                                        std::to_string(list.size()) + " of event \"" +
                                                                        std::string(evt) + "\""});
        }
    }
}

void EventCenter::Trigger(std::string_view evt, const engine::Args& args) {
    auto& self = inst();
    const std::vector<Handler>* list = self.Find(evt);
    if (!list || list->empty()) return;
    DeliveryScope scope(self);
    Deliver(evt, *list, args, !enableHandleEventException);
}

void EventCenter::Post(std::string_view evt, engine::Args args) {
    auto& self = inst();
    std::lock_guard lock(self.toAddLock_);
    self.toAdd_.push_back(EventInfo{std::string(evt), std::move(args)});
}

void EventCenter::Update() {
    std::vector<EventInfo> due;
    // Taking the queue out first means a nested Update finds infos_ empty and cannot deliver the
    // same events twice.
    due.swap(infos_);
    for (const auto& info : due) {
        // Looked up per event, so a registration changed by one event's handler already counts for
        // the next event.
        const std::vector<Handler>* list = Find(info.evt);
        if (!list || list->empty()) continue;
        DeliveryScope scope(*this);
        Deliver(info.evt, *list, info.args, false);
    }
    // Locked only after all handlers have returned: a handler may call Post, and this mutex cannot
    // be taken twice by one thread. Events posted by those handlers are moved here too and come
    // due in the next Update.
    std::lock_guard lock(toAddLock_);
    if (toAdd_.empty()) return;
    if (infos_.empty()) {
        infos_.swap(toAdd_);
    } else {
        // Only a nested Update (a handler running the pump) leaves events here.
        std::move(toAdd_.begin(), toAdd_.end(), std::back_inserter(infos_));
        toAdd_.clear();
    }
}

void EventCenter::ClearAll() {
    if (delivering_ > 0)
        for (auto& [name, list] : events_) retired_.push_back(std::move(list));
    events_.clear();
}

size_t EventCenter::HandlerCount(std::string_view evt) const {
    const std::vector<Handler>* list = Find(evt);
    return list ? list->size() : 0;
}

size_t EventCenter::PendingCount() const {
    // The lock does not protect infos_, so this is for the main thread. Events that an Update has
    // already taken out are not counted.
    std::lock_guard lock(toAddLock_);
    return toAdd_.size() + infos_.size();
}

void EventCenter::Reset() {
    ClearAll();
    infos_.clear();
    std::lock_guard lock(toAddLock_);
    toAdd_.clear();
}

}  // namespace fishing
