#pragma once
// A list of listeners without arguments (a button's onClick). Invoke calls the listeners that
// were there when it began, in the order they were added; one that throws is logged and the
// others still run. A listener is removed by the id AddListener gave.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class UIEvent {
public:
    int AddListener(std::function<void()> fn) {
        listeners_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    bool RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t GetListenerCount() const { return listeners_.size(); }
    void Invoke();

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
