#include "framework/events/Notification.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace framework {
namespace {

struct DelegateStruct {
    Callback callback;
    Owner obj;
};

// One ordered list is both the registration list and the delivery chain. Trigger takes the
// table lock once: it finds the chain and counts itself in (started), then walks the chain
// outside the lock and counts itself out (finished) with a release increment. A change made
// under the lock edits the chain in place when no Trigger is walking it (the acquire read of
// finished equals started, so every walker's reads happened before), and otherwise edits a copy
// and retires the walked chain; retired chains are freed under the lock once their walkers are
// done. A callback may thus listen and remove while it is called, and the socket threads may
// trigger while the main thread changes the table.
struct Chain {
    std::vector<DelegateStruct> items;
    uint64_t started = 0;               // under the table lock
    std::atomic<uint64_t> finished{0};  // by each walker, outside the lock
    bool Walked() const { return finished.load(std::memory_order_acquire) != started; }
};
using ChainPtr = std::unique_ptr<Chain>;

// Event name -> chain, looked up on every Trigger: open addressing with linear probing in a
// power-of-two array (at most half full), so a lookup is one hash, a mask and mostly one
// comparison. Erasing shifts the following entries back, so no tombstones build up.
class EventTable {
public:
    struct Slot {
        uint64_t hash = 0;
        std::string name;
        ChainPtr chain;  // null: the slot is free
    };

    Slot* Find(std::string_view name) {
        if (count_ == 0) return nullptr;
        const uint64_t h = Hash(name);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.chain) return nullptr;
            if (s.hash == h && SameText(s.name, name)) return &s;
        }
    }

    // The name must not be in the table yet.
    Slot& Insert(std::string_view name) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Slot& s = FreeSlotFor(Hash(name));
        s.hash = Hash(name);
        s.name = std::string(name);
        s.chain = std::make_unique<Chain>();
        ++count_;
        return s;
    }

    // Frees the slot and hands its chain back.
    ChainPtr Erase(Slot& slot) {
        size_t hole = static_cast<size_t>(&slot - slots_.data());
        ChainPtr out = std::move(slot.chain);
        --count_;
        for (size_t j = (hole + 1) & mask_; slots_[j].chain; j = (j + 1) & mask_) {
            // The entry at j may fill the hole when its home slot is not after the hole.
            size_t home = slots_[j].hash & mask_;
            if (((j - home) & mask_) >= ((j - hole) & mask_)) {
                slots_[hole] = std::move(slots_[j]);  // leaves slots_[j].chain null
                hole = j;
            }
        }
        slots_[hole].name = std::string();
        return out;
    }

    template <class F>
    void ForEach(F&& f) {
        for (auto& s : slots_)
            if (s.chain) f(s);
    }

    size_t size() const { return count_; }

private:
    // Event names are short texts of the code, hashed and compared on every Trigger: both read
    // eight bytes at a time, the last (partial) word as the overlapping last eight bytes.
    static uint64_t Load(const char* p, size_t n) {
        uint64_t w = 0;
        if (n >= 8) {
            std::memcpy(&w, p, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            w = (uint64_t(a) << 32) | b;
        } else if (n > 0) {
            w = (uint64_t(static_cast<unsigned char>(p[0])) << 16) |
                (uint64_t(static_cast<unsigned char>(p[n / 2])) << 8) | static_cast<unsigned char>(p[n - 1]);
        }
        return w;
    }

    static uint64_t Hash(std::string_view s) {
        const char* p = s.data();
        const size_t size = s.size();
        uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            h = (h ^ Load(p + i, 8)) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 31;
        }
        if (i < size) h ^= size >= 8 ? Load(p + size - 8, 8) : Load(p, size);
        h *= 0x94d049bb133111ebull;
        return h ^ (h >> 29);
    }

    static bool SameText(const std::string& a, std::string_view b) {
        const size_t size = a.size();
        if (size != b.size()) return false;
        if (size < 8) return Load(a.data(), size) == Load(b.data(), size);  // Load keeps every byte
        size_t i = 0;
        for (; i + 8 <= size; i += 8)
            if (Load(a.data() + i, 8) != Load(b.data() + i, 8)) return false;
        return i == size || Load(a.data() + size - 8, 8) == Load(b.data() + size - 8, 8);
    }

    Slot& FreeSlotFor(uint64_t h) {
        size_t i = h & mask_;
        while (slots_[i].chain) i = (i + 1) & mask_;
        return slots_[i];
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_ = std::vector<Slot>(old.empty() ? 16 : old.size() * 2);
        mask_ = slots_.size() - 1;
        for (auto& s : old)
            if (s.chain) FreeSlotFor(s.hash) = std::move(s);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

struct EventInfo {
    std::string eventName;
    engine::Args args;
};

// The table lock. It is held for a lookup or an edit of the table, never while callbacks run, so
// it is mostly free: taking it is one exchange and releasing it one store, about a third of a
// std::mutex, which matters as every Trigger takes it. A thread that finds it held yields until
// it is free (the longest holder is a RemoveAll over every event).
class TableLock {
public:
    void lock() {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

struct Bus {
    Bus() { engine::Engine::AddResetHook([] { Notification::Reset(); }); }

    TableLock tableLock;
    EventTable table;
    std::vector<ChainPtr> retired;  // walked chains replaced or dropped, under the table lock
    std::mutex toAddLock;
    std::vector<EventInfo> toAdd;
    std::vector<EventInfo> infos;  // main thread only
};

// Never destroyed: listeners (objects, single instances, other threads) may still call in
// while the process exits; Reset and ClearAllEvent empty it.
inline Bus& TheBus() {
    static Bus& b = *new Bus;
    return b;
}

// The helpers below run under the table lock.
void SweepRetired(Bus& b) {
    std::erase_if(b.retired, [](const ChainPtr& c) { return !c->Walked(); });
}

Chain& Writable(Bus& b, ChainPtr& chain) {
    SweepRetired(b);
    if (chain->Walked()) {
        auto copy = std::make_unique<Chain>();
        copy->items = chain->items;
        b.retired.push_back(std::move(chain));
        chain = std::move(copy);
    }
    return *chain;
}

void EraseEvent(Bus& b, EventTable::Slot& slot) {
    ChainPtr chain = b.table.Erase(slot);
    if (chain->Walked()) b.retired.push_back(std::move(chain));
}

// Drops the registrations whose engine-object target has been destroyed.
void DropExpired(std::string_view name) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    auto* slot = b.table.Find(name);
    if (!slot) return;
    std::erase_if(Writable(b, slot->chain).items, [](const DelegateStruct& d) { return d.callback.expired(); });
    if (slot->chain->items.empty()) EraseEvent(b, *slot);
}

void ClearTable(Bus& b) {
    b.table.ForEach([&](EventTable::Slot& s) {
        if (s.chain->Walked()) b.retired.push_back(std::move(s.chain));
    });
    b.table = EventTable();
}

}  // namespace

void Notification::Listen(std::string_view name, const Callback& callback, const Owner& owner) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    auto* slot = b.table.Find(name);
    if (!slot) slot = &b.table.Insert(name);
    for (auto& d : slot->chain->items)
        if (d.callback == callback && d.obj == owner) return;
    Writable(b, slot->chain).items.push_back({callback, owner});
}

void Notification::Trigger(std::string_view name, const engine::Args& args) {
    auto& b = TheBus();
    Chain* chain;
    {
        std::lock_guard lock(b.tableLock);
        if (!b.retired.empty()) SweepRetired(b);
        auto* slot = b.table.Find(name);
        if (!slot) return;
        chain = slot->chain.get();
        ++chain->started;
    }
    bool expired = false;
    {
        // Counted out also when a callback throws.
        struct Walk {
            Chain* c;
            ~Walk() { c->finished.fetch_add(1, std::memory_order_release); }
        } walk{chain};
        for (auto& d : chain->items) {
            if (d.callback.expired()) {
                expired = true;
                continue;
            }
            d.callback.InvokeLive(args);
        }
    }
    if (expired) DropExpired(name);
}

void Notification::Post(std::string_view name, engine::Args args) {
    auto& b = TheBus();
    std::lock_guard lock(b.toAddLock);
    b.toAdd.push_back({std::string(name), std::move(args)});
}

void Notification::Remove(std::string_view name, const Callback& callback, const Owner& owner) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    auto* slot = b.table.Find(name);
    if (!slot) return;
    const auto& items = slot->chain->items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].callback == callback && items[i].obj == owner) {
            if (items.size() == 1) {
                EraseEvent(b, *slot);
                return;
            }
            auto& w = Writable(b, slot->chain).items;
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Notification::RemoveAll(const Owner& owner) {
    if (owner.isNull()) return;
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    std::vector<std::string> emptied;
    b.table.ForEach([&](EventTable::Slot& s) {
        bool hit = false;
        for (auto& d : s.chain->items)
            if (d.obj == owner) {
                hit = true;
                break;
            }
        if (!hit) return;
        auto& w = Writable(b, s.chain).items;
        std::erase_if(w, [&owner](const DelegateStruct& d) { return d.obj == owner; });
        if (w.empty()) emptied.push_back(s.name);
    });
    // Dropped after the walk: erasing moves entries of the table.
    for (auto& n : emptied) EraseEvent(b, *b.table.Find(n));
}

void Notification::Update() {
    auto& b = TheBus();
    size_t count = b.infos.size();
    size_t delivered = 0;
    auto moveToAdd = [&b] {
        std::lock_guard lock(b.toAddLock);
        if (b.toAdd.empty()) return;
        for (auto& e : b.toAdd) b.infos.push_back(std::move(e));
        b.toAdd.clear();
    };
    try {
        for (; delivered < count; ++delivered) {
            // Copied out first: a callback may post, which never touches infos, but keep the
            // entry alive independently of the list anyway.
            EventInfo info = b.infos[delivered];
            Trigger(info.eventName, info.args);
        }
    } catch (...) {
        // Nothing is delivered twice: drop what was delivered, and the entry that threw.
        b.infos.erase(b.infos.begin(), b.infos.begin() + static_cast<std::ptrdiff_t>(delivered + 1));
        moveToAdd();
        throw;
    }
    b.infos.erase(b.infos.begin(), b.infos.begin() + static_cast<std::ptrdiff_t>(count));
    moveToAdd();
}

void Notification::ClearAllEvent() {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    ClearTable(b);
}

void Notification::ClearLuaAllEvent() {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    b.table.ForEach([&](EventTable::Slot& s) {
        bool hit = false;
        for (auto& d : s.chain->items) hit = hit || d.obj.isLuaTable();
        if (!hit) return;
        std::erase_if(Writable(b, s.chain).items, [](const DelegateStruct& d) { return d.obj.isLuaTable(); });
    });
}

bool Notification::HasEvent(std::string_view name) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    return b.table.Find(name) != nullptr;
}

size_t Notification::ListenerCount(std::string_view name) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    auto* slot = b.table.Find(name);
    return slot ? slot->chain->items.size() : 0;
}

size_t Notification::EventCount() {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    return b.table.size();
}

size_t Notification::PendingPostCount() {
    auto& b = TheBus();
    std::lock_guard lock(b.toAddLock);
    return b.toAdd.size() + b.infos.size();
}

void Notification::Reset() {
    auto& b = TheBus();
    {
        std::lock_guard lock(b.tableLock);
        ClearTable(b);
    }
    std::lock_guard lock(b.toAddLock);
    b.toAdd.clear();
    b.infos.clear();
}

}  // namespace framework
