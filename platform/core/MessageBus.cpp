#include "platform/core/MessageBus.h"

#include <algorithm>

namespace engine {

void MessageBus::Add(std::type_index type, uint64_t group, Handler handler) {
    (*Table())[type].push_back(Entry{group, std::make_shared<Handler>(std::move(handler))});
}

void MessageBus::RemoveGroup(uint64_t group) {
    auto* table = Table(false);
    if (!table) return;
    for (auto& [type, list] : *table)
        std::erase_if(list, [group](const Entry& e) { return e.group == group; });
}

void MessageBus::RemoveAllListeners() {
    if (auto* table = Table(false)) table->clear();
}

size_t MessageBus::ListenerCount() {
    size_t n = 0;
    if (auto* table = Table(false))
        for (auto& [type, list] : *table) n += list.size();
    return n;
}

void MessageBus::Dispatch(std::type_index type, const void* message) {
    auto* table = Table(false);
    if (!table) return;
    auto it = table->find(type);
    if (it == table->end() || it->second.empty()) return;
    // A listener may add or remove listeners; the ones present at the send are called, except
    // those removed meanwhile.
    std::vector<std::weak_ptr<Handler>> snapshot;
    snapshot.reserve(it->second.size());
    for (auto& e : it->second) snapshot.push_back(e.handler);
    for (auto& w : snapshot)
        if (auto h = w.lock()) (*h)(message);
}

uint64_t MessageBus::NewGroupId() {
    static uint64_t next = 0;
    return ++next;
}

// Never freed, so that groups destroyed at process exit still find it.
MessageBus::TableType* MessageBus::Table(bool create) {
    static TableType* table = nullptr;
    if (!table && create) table = new TableType();
    return table;
}

}  // namespace engine
