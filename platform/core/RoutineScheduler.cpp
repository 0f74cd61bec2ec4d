// The routine scheduler. A routine lives in a slot of one table (start and stop are O(1)); while it
// waits it is filed in the one queue its wait belongs to, so a pass only touches the routines that
// may be due: the frame waits of the previous frame, the timers whose time has come, the
// condition waits (they must be asked) and, at the end of the frame, the end-of-frame waits.
// Each owner's routines form a list through their slots, so stopping them costs O(their count).
//
// A queue entry names its slot with the slot's generation; stopping a routine moves the generation
// on, which makes every entry still filed for it stale. Frame, condition and end-of-frame queues
// drop stale entries on their next pass; the timer heaps are rebuilt once stale entries outnumber
// live ones.
#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

enum class Queue : uint8_t { None, Frame, Scaled, Realtime, Condition, EndOfFrame };

struct Slot {
    detail::RoutineHandle root;
    Ref<MonoBehaviour> owner;
    uint64_t seq = 0;  // start order
    uint32_t gen = 1;
    uint32_t prevOfOwner = kNone;
    uint32_t nextOfOwner = kNone;
    uint32_t nextFree = kNone;
    Queue filed = Queue::None;
    bool running = false;
    bool stopRequested = false;
};

struct Ticket {
    uint64_t seq;
    uint32_t index;
    uint32_t gen;
};

struct Timed {
    double until;
    Ticket ticket;
};

// Min-heap order: earliest time first, then start order.
struct Later {
    bool operator()(const Timed& a, const Timed& b) const {
        return a.until > b.until || (a.until == b.until && a.ticket.seq > b.ticket.seq);
    }
};

struct OwnerList {
    uint32_t head = kNone;
    uint32_t tail = kNone;
};

struct TimerQueue {
    std::vector<Timed> heap;
    size_t stale = 0;

    void Push(double until, Ticket t) {
        heap.push_back({until, t});
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    void PopDue(double now, std::vector<Ticket>& out) {
        while (!heap.empty() && heap.front().until <= now) {
            std::pop_heap(heap.begin(), heap.end(), Later{});
            out.push_back(heap.back().ticket);
            heap.pop_back();
        }
    }
    void Clear() {
        heap.clear();
        stale = 0;
    }
};

uint64_t IdOf(uint32_t index, uint32_t gen) { return (static_cast<uint64_t>(gen) << 32) | index; }

detail::RoutineHandle Leaf(detail::RoutineHandle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

class Scheduler {
public:
    size_t live = 0;

    bool Valid(uint32_t index, uint32_t gen) const { return index < slots_.size() && slots_[index].gen == gen; }

    Coroutine Start(MonoBehaviour* owner, detail::RoutineHandle root) {
        uint32_t i = Allocate();
        Slot& s = slots_[i];
        s.root = root;
        s.owner = Ref<MonoBehaviour>(owner);
        s.seq = nextSeq_++;
        s.filed = Queue::None;
        s.running = false;
        s.stopRequested = false;
        LinkToOwner(i);
        ++live;
        uint64_t id = IdOf(i, s.gen);
        Step(i, Time::frameCount());
        return Coroutine(id);
    }

    void Stop(uint64_t id) {
        auto index = static_cast<uint32_t>(id & 0xffffffffu);
        auto gen = static_cast<uint32_t>(id >> 32);
        if (!Valid(index, gen)) return;
        Slot& s = slots_[index];
        if (s.running) {
            s.stopRequested = true;  // destroyed once it returns control
            return;
        }
        auto root = s.root;
        Free(index);
        root.destroy();  // last: the frame's destructors may start or stop routines
    }

    void StopAllOf(const void* identity) {
        auto it = owners_.find(identity);
        if (it == owners_.end()) return;
        std::vector<uint64_t> ids;
        for (uint32_t i = it->second.head; i != kNone; i = slots_[i].nextOfOwner) ids.push_back(IdOf(i, slots_[i].gen));
        for (auto id : ids) Stop(id);
    }

    void RunPass(bool endOfFrame) {
        const int64_t frame = Time::frameCount();
        std::vector<Ticket> due;
        due.swap(scratch_);
        // Every entry of the previous frame's queue is due; other entries are asked.
        bool allDue = true;
        if (endOfFrame) {
            due.swap(endOfFrame_);
        } else {
            due.swap(frame_[(frame - 1) & 1]);
            size_t framed = due.size();
            due.insert(due.end(), conditions_.begin(), conditions_.end());
            conditions_.clear();
            scaled_.PopDue(Time::time(), due);
            realtime_.PopDue(Time::realtimeSinceStartup(), due);
            allDue = due.size() == framed;
        }
        // Start order within a pass, as documented; queues are usually in order already.
        auto bySeq = [](const Ticket& a, const Ticket& b) { return a.seq < b.seq; };
        if (!std::is_sorted(due.begin(), due.end(), bySeq)) std::sort(due.begin(), due.end(), bySeq);
        for (const Ticket& t : due) {
            if (!Valid(t.index, t.gen)) continue;  // stopped since it was filed
            Slot& s = slots_[t.index];
            if (!s.owner) {
                Stop(IdOf(t.index, t.gen));
                continue;
            }
            if (allDue || detail::WaitReady(Leaf(s.root).promise().wait, endOfFrame))
                Step(t.index, frame);
            else
                File(t.index, frame);
        }
        due.clear();
        scratch_.swap(due);
    }

    // Drops every routine; the frames are destroyed after the tables are empty.
    void Clear() {
        std::vector<Slot> slots;
        slots.swap(slots_);
        owners_.clear();
        freeHead_ = kNone;
        live = 0;
        frame_[0].clear();
        frame_[1].clear();
        conditions_.clear();
        endOfFrame_.clear();
        scaled_.Clear();
        realtime_.Clear();
        for (auto& s : slots)
            if (s.root) s.root.destroy();
    }

private:
    uint32_t Allocate() {
        if (freeHead_ != kNone) {
            uint32_t i = freeHead_;
            freeHead_ = slots_[i].nextFree;
            slots_[i].nextFree = kNone;
            return i;
        }
        slots_.emplace_back();
        return static_cast<uint32_t>(slots_.size() - 1);
    }

    void LinkToOwner(uint32_t i) {
        Slot& s = slots_[i];
        auto& list = owners_[s.owner.identity()];
        s.prevOfOwner = list.tail;
        s.nextOfOwner = kNone;
        if (list.tail != kNone)
            slots_[list.tail].nextOfOwner = i;
        else
            list.head = i;
        list.tail = i;
    }

    void UnlinkFromOwner(uint32_t i) {
        Slot& s = slots_[i];
        if (s.prevOfOwner != kNone) slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
        if (s.nextOfOwner != kNone) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
        if (s.prevOfOwner == kNone || s.nextOfOwner == kNone) {
            auto it = owners_.find(s.owner.identity());
            if (it != owners_.end()) {
                if (s.prevOfOwner == kNone) it->second.head = s.nextOfOwner;
                if (s.nextOfOwner == kNone) it->second.tail = s.prevOfOwner;
                if (it->second.head == kNone) owners_.erase(it);
            }
        }
        s.prevOfOwner = s.nextOfOwner = kNone;
    }

    void Free(uint32_t i) {
        UnlinkFromOwner(i);
        Slot& s = slots_[i];
        if (s.filed == Queue::Scaled) NoteStale(scaled_);
        if (s.filed == Queue::Realtime) NoteStale(realtime_);
        s.root = {};
        s.owner.reset();
        s.filed = Queue::None;
        s.running = s.stopRequested = false;
        if (++s.gen == 0) s.gen = 1;  // ids are never 0
        s.nextFree = freeHead_;
        freeHead_ = i;
        --live;
    }

    void NoteStale(TimerQueue& q) {
        if (++q.stale < 64 || q.stale * 2 < q.heap.size()) return;
        std::erase_if(q.heap, [this](const Timed& e) { return !Valid(e.ticket.index, e.ticket.gen); });
        std::make_heap(q.heap.begin(), q.heap.end(), Later{});
        q.stale = 0;
    }

    // Resumes the innermost routine of the chain once; then files or finishes it.
    void Step(uint32_t i, int64_t frame) {
        slots_[i].running = true;
        auto root = slots_[i].root;
        Leaf(root).resume();
        Slot& s = slots_[i];  // the table may have grown meanwhile
        s.running = false;
        if (s.stopRequested || root.done())
            Finish(i);
        else
            File(i, frame);
    }

    void Finish(uint32_t i) {
        auto root = slots_[i].root;
        Ref<MonoBehaviour> owner = slots_[i].owner;
        Free(i);
        if (root.done() && root.promise().error) {
            std::string who = owner ? owner->GetTypeName() : "?";
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& e) {
                Debug::LogError("Routine of " + who + ": " + e.what());
            } catch (...) {
                Debug::LogError("Routine of " + who + ": unknown exception");
            }
        }
        root.destroy();
    }

    // frame: the current frame count (routines run inside one frame).
    void File(uint32_t i, int64_t frame) {
        Slot& s = slots_[i];
        const detail::WaitState& w = Leaf(s.root).promise().wait;
        Ticket t{s.seq, i, s.gen};
        switch (w.kind) {
            case detail::WaitState::Scaled:
                s.filed = Queue::Scaled;
                scaled_.Push(w.until, t);
                break;
            case detail::WaitState::Realtime:
                s.filed = Queue::Realtime;
                realtime_.Push(w.until, t);
                break;
            case detail::WaitState::Until:
            case detail::WaitState::While:
                s.filed = Queue::Condition;
                conditions_.push_back(t);
                break;
            case detail::WaitState::EndOfFrame:
                s.filed = Queue::EndOfFrame;
                endOfFrame_.push_back(t);
                break;
            default:
                // Due in the pass of the next frame, which takes this frame's queue.
                s.filed = Queue::Frame;
                frame_[frame & 1].push_back(t);
                break;
        }
    }

    std::vector<Slot> slots_;
    uint32_t freeHead_ = kNone;
    uint64_t nextSeq_ = 1;
    std::unordered_map<const void*, OwnerList> owners_;
    std::vector<Ticket> frame_[2];  // by the parity of the frame the wait was filed in
    std::vector<Ticket> conditions_;
    std::vector<Ticket> endOfFrame_;
    TimerQueue scaled_;
    TimerQueue realtime_;
    std::vector<Ticket> scratch_;
};

// Never destroyed: objects torn down at exit still stop their routines through it.
Scheduler& Routines() {
    static auto* s = new Scheduler;
    return *s;
}

}  // namespace

Coroutine EngineAccess::StartRoutine(MonoBehaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner || owner->destroyed() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        std::string where = owner && owner->gameObject() ? owner->gameObject()->name() : "(none)";
        Debug::LogError("StartCoroutine refused: object '" + where +
                        "' is inactive or destroyed, and a routine runs only on an active object");
        return {};
    }
    return Routines().Start(owner, routine.release());
}

void EngineAccess::StopRoutine(uint64_t id) { Routines().Stop(id); }

void EngineAccess::StopRoutinesOf(const MonoBehaviour* b) {
    // Routines are filed under their owner's handle block: a behaviour without one has none.
    if (const detail::Life* life = b->lifeIfAny()) Routines().StopAllOf(life);
}

void EngineAccess::RunRoutines(bool endOfFrame) { Routines().RunPass(endOfFrame); }

void EngineAccess::ClearRoutines() { Routines().Clear(); }

size_t Engine::RunningRoutineCount() { return Routines().live; }

}  // namespace engine
