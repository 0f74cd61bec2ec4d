#pragma once
// Typed synchronous messages: a message is delivered at once to every listener registered for
// its type, in registration order. Listeners belong to a MessageGroup that removes them all when
// it is cleared or destroyed. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class MessageBus {
public:
    using Handler = std::function<void(const void* message)>;

    template <class T>
    static void Send(const T& message) {
        Dispatch(std::type_index(typeid(T)), &message);
    }
    // Drops every listener of every group (the groups stay usable).
    static void RemoveAllListeners();
    static size_t ListenerCount();

private:
    friend class MessageGroup;
    struct Entry {
        uint64_t group;
        std::shared_ptr<Handler> handler;
    };
    static void Add(std::type_index type, uint64_t group, Handler handler);
    static void RemoveGroup(uint64_t group);
    static void Dispatch(std::type_index type, const void* message);
    static uint64_t NewGroupId();
    using TableType = std::unordered_map<std::type_index, std::vector<Entry>>;
    static TableType* Table(bool create = true);
};

class MessageGroup {
public:
    MessageGroup() : id_(MessageBus::NewGroupId()) {}
    ~MessageGroup() { RemoveAllListener(); }
    MessageGroup(const MessageGroup&) = delete;
    MessageGroup& operator=(const MessageGroup&) = delete;

    template <class T>
    void AddListener(std::function<void(const T&)> listener) {
        MessageBus::Add(std::type_index(typeid(T)), id_,
                        [fn = std::move(listener)](const void* m) { fn(*static_cast<const T*>(m)); });
    }
    void RemoveAllListener() { MessageBus::RemoveGroup(id_); }

private:
    uint64_t id_;
};

}  // namespace engine
