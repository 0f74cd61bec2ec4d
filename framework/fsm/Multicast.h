#pragma once
// A multicast callback list whose subscription is safe from any thread: the list is replaced
// under a lock (copy on write) and Invoke calls a snapshot.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace framework {

template <class... A>
class Multicast {
public:
    using Fn = std::function<void(A...)>;

    // Returns a token for Unsubscribe.
    int Subscribe(Fn fn) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        int id = ++lastId_;
        next->emplace_back(id, std::move(fn));
        list_ = std::move(next);
        return id;
    }

    void Unsubscribe(int id) {
        std::lock_guard lock(mutex_);
        if (!list_) return;
        auto next = std::make_shared<List>(*list_);
        std::erase_if(*next, [id](auto& p) { return p.first == id; });
        list_ = next->empty() ? nullptr : std::move(next);
    }

    bool HasReceivers() const {
        std::lock_guard lock(mutex_);
        return list_ && !list_->empty();
    }

    void Invoke(A... args) const {
        std::shared_ptr<const List> snap;
        {
            std::lock_guard lock(mutex_);
            snap = list_;
        }
        if (!snap) return;
        for (auto& [id, fn] : *snap) fn(args...);
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        list_.reset();
    }

private:
    using List = std::vector<std::pair<int, Fn>>;
    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    int lastId_ = 0;
};

}  // namespace framework
