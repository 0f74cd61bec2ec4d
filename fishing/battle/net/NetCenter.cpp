/*
 * Runs the table connection and carries its messages to the handlers. Socket callbacks arrive with
 * the generation they were created under, take lock_, and then queue a message, or set the socket
 * aside and report. Update moves queue_ into batch_ and dispatches from there with no lock held,
 * so a handler may send, reconnect or change registrations. Connect, Close and ReapRetired move
 * sockets out under lock_ but destroy them after releasing it.
 */
#include "fishing/battle/net/NetCenter.h"

#include "fishing/battle/net/NetSocket.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/ExceptionText.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Global.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/Engine.h"

namespace fishing {

// The static is set up once, on first use, and the reset hook is added with it. A reset empties
// the object but does not delete it, so references to it stay valid.
NetCenter& NetCenter::inst() {
    static NetCenter* center = [] {
        auto* c = new NetCenter();  // lives for the whole process, like the event centre it posts to
        engine::Engine::AddResetHook([c] { c->Reset(); });
        return c;
    }();
    return *center;
}

// ---- connection ----

void NetCenter::Connect(const std::string& server, int32_t port) {
    auto& self = inst();
    GameLogger::LogWarning("connect to " + server + ":" + std::to_string(port));
    std::unique_ptr<NetSocket> old;
    uint64_t generation;
    {
        // These changes belong in one critical section. If generation_ goes from 4 to 5 here, a
        // callback still carrying 4 finds itself outdated, and a send in the gap before the new
        // socket exists finds none and is refused.
        std::lock_guard g(self.lock_);
        old = std::move(self.socket_);
        self.ready_.store(false);
        generation = ++self.generation_;
    }
    old.reset();  // stopped and joined outside the lock: its callbacks may be waiting for it
    self.ReapRetired();
    // Made under the lock: a connect that fails at once reports only after the socket is held,
    // so its report finds it and forgets it.
    std::lock_guard g(self.lock_);
    try {
        // The callbacks keep their own copy of generation, so a later Connect cannot make them
        // look current. They refer to self, which outlives every socket.
        self.socket_ = std::make_unique<NetSocket>(
            server, port, [&self, generation](bool ok) { self.OnConnect(generation, ok); },
            [&self, generation](JObject&& m, size_t bytes) { return self.OnRecv(generation, std::move(m), bytes); },
            [&self, generation] { self.OnError(generation); }, [&self, generation] { self.OnClose(generation); });
    } catch (const std::exception& e) {
        // Out of descriptors or threads: reported like a connect that failed.
        GameLogger::LogWarning(std::string("ConnectCallback EndConnect exception ") + e.what());
        // socket_ is still null here because the constructor threw before the assignment, so there
        // is nothing to retire.
        EventCenter::Post(Events::SOCKET_CONNECT_FAILED);
    }
}

// Posts no event and leaves messages that are already queued to be dispatched; Clear drops those.
// Without a socket it returns early, and sockets that ended by themselves then wait for the next
// ReapRetired.
void NetCenter::Close() {
    auto& self = inst();
    std::unique_ptr<NetSocket> old;
    {
        std::lock_guard g(self.lock_);
        if (!self.socket_) return;
        GameLogger::LogWarning("Close socket by Close");
        self.ready_.store(false);
        ++self.generation_;
        old = std::move(self.socket_);
    }
    old.reset();
    self.ReapRetired();
}

// Each callback checks its generation and does its work under lock_, so a connection that
// Connect or Close has replaced queues and posts nothing once the replacement has begun.
bool NetCenter::RetireIfCurrent(uint64_t generation) {
    if (generation != generation_) return false;
    ready_.store(false);
    // The caller is one of this socket's own callbacks, so destroying it here would join the
    // connection from inside itself. It is parked for ReapRetired instead.
    if (socket_) retired_.push_back(std::move(socket_));
    return true;
}

void NetCenter::ReapRetired() {
    std::vector<std::unique_ptr<NetSocket>> done;
    {
        std::lock_guard g(lock_);
        done.swap(retired_);
    }
    done.clear();
}

// On success ready_ is set before the event is posted, so whoever reacts to the event finds
// sending open. On failure the socket is retired first, and an outdated connection reports
// neither.
void NetCenter::OnConnect(uint64_t generation, bool success) {
    GameLogger::LogWarning("NetCenter.OnConnect");
    std::lock_guard g(lock_);
    if (success) {
        if (generation != generation_) return;
        ready_.store(true);
        EventCenter::Post(Events::SOCKET_CONNECT_SUCCESS);
    } else if (RetireIfCurrent(generation)) {
        EventCenter::Post(Events::SOCKET_CONNECT_FAILED);
    }
}

bool NetCenter::OnRecv(uint64_t generation, JObject&& jobj, size_t bytes) {
    std::lock_guard g(lock_);
    if (generation != generation_) return true;  // the old connection is being stopped
    std::lock_guard q(queueLock_);
    // The arriving message is counted in: with 9,999 waiting it is taken as the 10,000th, and the
    // one after it is refused. A byte total of exactly kMaxQueuedBytes still passes.
    if (queue_.size() + 1 > kMaxQueuedMessages || queuedBytes_ + bytes > kMaxQueuedBytes) {
        GameLogger::LogError("NetCenter: " + std::to_string(queue_.size() + 1) + " messages of " +
                             std::to_string(queuedBytes_ + bytes) + " bytes would wait for the main thread, over " +
                             std::to_string(kMaxQueuedMessages) + " messages or " + std::to_string(kMaxQueuedBytes) +
                             " bytes; ending the connection");
        return false;
    }
    queuedBytes_ += bytes;
    queue_.push_back(std::move(jobj));
    return true;
}

// The notice travels through the message queue and not as an event, so handlers see it after the
// messages received before it. It is added whatever the queue holds, since the limits are tested
// in OnRecv.
void NetCenter::OnClose(uint64_t generation) {
    std::lock_guard g(lock_);
    if (!RetireIfCurrent(generation)) return;
    std::lock_guard q(queueLock_);
    queue_.push_back(JObject{{"cmd", "socket_closed"}});
}

void NetCenter::OnError(uint64_t generation) {
    std::lock_guard g(lock_);
    if (RetireIfCurrent(generation)) EventCenter::Post(Events::SOCKET_CONNECT_ERROR);
}

// Skips the generation check and both limits. The message adds to the queue's length but not to
// queuedBytes_.
void NetCenter::Deliver(JObject jobj) {
    std::lock_guard g(queueLock_);
    queue_.push_back(std::move(jobj));
}

bool NetCenter::HasSocket() const {
    std::lock_guard g(lock_);
    return socket_ != nullptr;
}

// ---- sending ----

template <class SendFn>
void NetCenter::SendGuarded(SendFn&& send) {
    {
        // lock_ stays held during the send, so Connect or Close on another thread cannot take the
        // socket away halfway. The refusal is posted after the lock is released.
        std::lock_guard g(lock_);
        if (socket_ && ready_.load()) {
            send(*socket_);
            return;
        }
    }
    EventCenter::Post(Events::SOCKET_NOT_CONNECTED);
}

void NetCenter::Send(const JObject& jobj) {
    // Serialised before lock_ is taken. The replace handler puts U+FFFD in place of invalid UTF-8,
    // where the default would throw.
    const std::string text = jobj.dump(-1, ' ', false, JObject::error_handler_t::replace);
    inst().SendGuarded([&](NetSocket& s) { s.Send(text); });
}

void NetCenter::SendHotMessage(std::string_view json) {
    inst().SendGuarded([&](NetSocket& s) { s.Send(json); });
}

void NetCenter::FireVerify(int64_t userId, int64_t tableId, int seatId, int weaponId, float x, float y, int bulletId) {
    inst().SendGuarded([&](NetSocket& s) { s.FireVerify(userId, tableId, seatId, weaponId, x, y, bulletId); });
}

// bulletId comes before weaponId here but last in FireVerify. All are plain ints, so a swapped
// pair compiles silently.
void NetCenter::CatchVerify(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId,
                            float dirx, float diry) {
    inst().SendGuarded(
        [&](NetSocket& s) { s.CatchVerify(userId, tableId, seatId, bulletId, weaponId, fishId, dirx, diry); });
}

void NetCenter::CatchVerify2(int64_t userId, int64_t tableId, int seatId, int bulletId, int weaponId, int fishId,
                             float dirx, float diry) {
    inst().SendGuarded(
        [&](NetSocket& s) { s.CatchVerify2(userId, tableId, seatId, bulletId, weaponId, fishId, dirx, diry); });
}

// ---- handlers ----

void NetCenter::Listen(std::string_view cmd, const Handler& cb) {
    auto& self = inst();
    std::lock_guard g(self.msgsLock_);
    auto it = self.msgs_.find(cmd);
    // A new list is built and swapped in because Dispatch may be walking the old one; the change
    // counts from the next message under this key.
    auto list = std::make_shared<std::vector<Handler>>();
    if (it != self.msgs_.end()) {
        list->reserve(it->second->size() + 1);
        // With A, B, C registered, listening with A again gives B, C, A.
        for (const auto& h : *it->second)
            if (!(h == cb)) list->push_back(h);
    }
    list->push_back(cb);
    if (it != self.msgs_.end()) it->second = std::move(list);
    else self.msgs_.emplace(std::string(cmd), std::move(list));
}

void NetCenter::Ignore(std::string_view cmd, const Handler& cb) {
    auto& self = inst();
    std::lock_guard g(self.msgsLock_);
    auto it = self.msgs_.find(cmd);
    if (it == self.msgs_.end()) return;
    const auto& old = *it->second;
    // Runs from the last index down to 0; testing before the decrement keeps the unsigned index
    // from wrapping, also for an empty list. A handler removed during its own key's dispatch may
    // still run for that message, and an emptied list stays in the map.
    for (size_t i = old.size(); i-- > 0;) {
        if (old[i] == cb) {
            auto list = std::make_shared<std::vector<Handler>>(old);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            it->second = std::move(list);
            return;
        }
    }
}

void NetCenter::Clear() {
    auto& self = inst();
    {
        std::lock_guard g(self.queueLock_);
        self.queue_.clear();
        self.queuedBytes_ = 0;
    }
    // batch_ has no lock and belongs to the main thread, so Clear must be called there. Called
    // from a handler, it ends Update's inner loop after the present message.
    self.batch_.clear();
}

void NetCenter::ClearEvent() {
    auto& self = inst();
    std::lock_guard g(self.msgsLock_);
    self.msgs_.clear();
}

void NetCenter::ClearAllEvent() { ClearEvent(); }

size_t NetCenter::HandlerCount(std::string_view cmd) const {
    std::lock_guard g(msgsLock_);
    auto it = msgs_.find(cmd);
    return it == msgs_.end() ? 0 : it->second->size();
}

// Messages that Update has already taken into batch_ are not counted.
size_t NetCenter::QueuedCount() const {
    std::lock_guard g(queueLock_);
    return queue_.size();
}

// ---- dispatch ----

std::string NetCenter::GetCmdAction(const JObject& jobj) {
    // A cmd of "table" with a result.action of "join" gives "table_join"; if the action is missing
    // or not a string, just "table". No string cmd gives an empty key.
    std::string key;
    if (!jobj.is_object()) return key;
    auto cmd = jobj.find("cmd");
    if (cmd == jobj.end() || !cmd->is_string()) return key;
    key = cmd->get_ref<const std::string&>();
    auto result = jobj.find("result");
    if (result != jobj.end() && result->is_object()) {
        auto action = result->find("action");
        if (action != result->end() && action->is_string()) key += "_" + action->get_ref<const std::string&>();
    }
    return key;
}

void NetCenter::SetMonitor(std::function<void(const JObject&)> monitor) { inst().monitor_ = std::move(monitor); }

void NetCenter::Dispatch(const JObject& jobj) {
    if (monitor_) {
        try {
            monitor_(jobj);
        } catch (...) {
            GameLogger::LogErrorFormat("NetCenter exception: {0}\nstacktrace: {1}", {DescribeCurrentException(), "the monitor"});
        }
    }
    // The key as GetCmdAction gives it, built in a reused string.
    key_.clear();
    // A message without a string cmd ends here unlogged, though the monitor has seen it.
    if (!jobj.is_object()) return;
    auto cmd = jobj.find("cmd");
    if (cmd == jobj.end() || !cmd->is_string()) return;
    key_ = cmd->get_ref<const std::string&>();
    auto result = jobj.find("result");
    if (result != jobj.end() && result->is_object()) {
        auto action = result->find("action");
        if (action != result->end() && action->is_string()) {
            key_ += '_';
            key_ += action->get_ref<const std::string&>();
        }
    }
    HandlerList list;
    {
        std::lock_guard g(msgsLock_);
        auto it = msgs_.find(std::string_view(key_));
        if (it == msgs_.end()) return;
        list = it->second;  // kept alive while its handlers change the registrations
    }
    for (size_t i = 0; i < list->size(); ++i) {
        try {
            (*list)[i](jobj);
        } catch (...) {
            // The key is worked out again from the message, because key_ holds another one if a
            // handler has run Update itself.
            GameLogger::LogErrorFormat("NetCenter exception: {0}\nstacktrace: {1}",
                                       {DescribeCurrentException(), "handler " + std::to_string(i + 1) + " of " +
                                                                        std::to_string(list->size()) + " under \"" +
                                                                        GetCmdAction(jobj) + "\""});
        }
    }
}

void NetCenter::Update() {
    ReapRetired();
    for (;;) {
        {
            std::lock_guard g(queueLock_);
            if (queue_.empty()) return;
            // batch_ is empty here unless a handler called Update during a dispatch. Then the new
            // messages go behind the rest: 3 and 4 left with 5 arriving run as 3, 4, 5.
            if (batch_.empty()) {
                batch_.swap(queue_);
            } else {
                for (auto& m : queue_) batch_.push_back(std::move(m));
                queue_.clear();
            }
            // The byte limit covers queue_ alone, which is now empty.
            queuedBytes_ = 0;
        }
        while (!batch_.empty()) {
            // Taken out before it is dispatched, so a handler that calls Clear or Update does not
            // touch the message it is reading.
            JObject m = std::move(batch_.front());
            batch_.pop_front();
            Dispatch(m);
        }
    }
}

void NetCenter::InstallPumpStep() {
    Global::InstallNetCenterStep([] { NetCenter::inst().Update(); });
}

// Closing comes first so that the old connection can add nothing after the queue is emptied.
// ReapRetired is called again because Close returns early when there is no socket.
void NetCenter::Reset() {
    Close();
    ReapRetired();
    Clear();
    ClearAllEvent();
    monitor_ = nullptr;
}

}  // namespace fishing
