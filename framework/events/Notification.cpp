#include "framework/events/Notification.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

namespace framework {
namespace {

struct DelegateStruct {
    Callback callback;
    Owner obj;
};

// One ordered list is both the registration list and the delivery chain. A Trigger's snapshot is
// one shared pointer copy; a change copies the list only while a snapshot of it is out. Snapshots
// are taken and released under the table lock, so a count of one seen under it means nobody else
// can see the list, and every reader's use of it happened before.
using Chain = std::vector<DelegateStruct>;
using ChainPtr = std::shared_ptr<const Chain>;
using MutableChain = std::shared_ptr<Chain>;

Chain& Writable(MutableChain& c) {
    if (c.use_count() > 1) c = std::make_shared<Chain>(*c);
    return *c;
}

struct EventInfo {
    std::string eventName;
    engine::Args args;
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Bus {
    std::mutex tableLock;
    std::unordered_map<std::string, MutableChain, NameHash, std::equal_to<>> table;
    std::mutex toAddLock;
    std::vector<EventInfo> toAdd;
    std::vector<EventInfo> infos;  // main thread only
};

Bus& TheBus() {
    static Bus b;
    static const bool hooked = (engine::Engine::AddResetHook([] { Notification::Reset(); }), true);
    (void)hooked;
    return b;
}

ChainPtr Snapshot(std::string_view name) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    auto it = b.table.find(name);
    return it == b.table.end() ? nullptr : it->second;
}

}  // namespace

void Notification::Listen(std::string_view name, const Callback& callback, const Owner& owner) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    auto it = b.table.find(name);
    if (it == b.table.end()) it = b.table.emplace(std::string(name), std::make_shared<Chain>()).first;
    for (auto& d : *it->second)
        if (d.callback == callback && d.obj == owner) return;
    Writable(it->second).push_back({callback, owner});
}

namespace {

// Releases a snapshot under the table lock (also when a callback throws).
struct SnapshotGuard {
    ChainPtr chain;
    ~SnapshotGuard() {
        if (!chain) return;
        std::lock_guard lock(TheBus().tableLock);
        chain.reset();
    }
};

}  // namespace

void Notification::Trigger(std::string_view name, const engine::Args& args) {
    SnapshotGuard guard{Snapshot(name)};
    if (!guard.chain) return;
    for (auto& d : *guard.chain) d.callback(args);
}

void Notification::Post(std::string_view name, engine::Args args) {
    auto& b = TheBus();
    std::lock_guard lock(b.toAddLock);
    b.toAdd.push_back({std::string(name), std::move(args)});
}

void Notification::Remove(std::string_view name, const Callback& callback, const Owner& owner) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    auto it = b.table.find(name);
    if (it == b.table.end()) return;
    const Chain& chain = *it->second;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].callback == callback && chain[i].obj == owner) {
            if (chain.size() == 1) {
                b.table.erase(it);
                return;
            }
            Chain& w = Writable(it->second);
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Notification::RemoveAll(const Owner& owner) {
    if (owner.isNull()) return;
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    for (auto it = b.table.begin(); it != b.table.end();) {
        const Chain& chain = *it->second;
        bool hit = false;
        for (auto& d : chain)
            if (d.obj == owner) {
                hit = true;
                break;
            }
        if (!hit) {
            ++it;
            continue;
        }
        Chain& w = Writable(it->second);
        std::erase_if(w, [&owner](const DelegateStruct& d) { return d.obj == owner; });
        if (w.empty()) {
            it = b.table.erase(it);
        } else {
            ++it;
        }
    }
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
    b.table.clear();
}

void Notification::ClearLuaAllEvent() {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    for (auto& [name, chain] : b.table) {
        bool hit = false;
        for (auto& d : *chain) hit = hit || d.obj.isLuaTable();
        if (!hit) continue;
        std::erase_if(Writable(chain), [](const DelegateStruct& d) { return d.obj.isLuaTable(); });
    }
}

bool Notification::HasEvent(std::string_view name) {
    auto& b = TheBus();
    std::lock_guard lock(b.tableLock);
    return b.table.find(name) != b.table.end();
}

size_t Notification::ListenerCount(std::string_view name) {
    SnapshotGuard guard{Snapshot(name)};
    return guard.chain ? guard.chain->size() : 0;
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
        b.table.clear();
    }
    std::lock_guard lock(b.toAddLock);
    b.toAdd.clear();
    b.infos.clear();
}

}  // namespace framework
