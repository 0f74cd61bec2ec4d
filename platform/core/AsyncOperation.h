#pragma once
// Work that completes over frames, such as a scene load or unload. Code polls isDone() and
// progress(); a routine waits for it with `co_await operation;` and resumes in the first frame
// after the one it completed in. An empty operation (a refused request) counts as done.
#include <memory>

namespace engine {

class AsyncOperation {
public:
    struct State {
        float progress = 0;
        bool done = false;
        bool allowSceneActivation = true;
    };

    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // False for a refused request.
    bool valid() const { return static_cast<bool>(state_); }
    bool isDone() const { return !state_ || state_->done; }
    // 0 to 1. A scene load stops at 0.9 while its activation is held back.
    float progress() const { return state_ ? state_->progress : 1.0f; }

    // Whether a loaded scene may become live (build its objects, unload the scenes it replaces).
    // While false the load waits at 0.9, and the scene operations queued after it wait too.
    bool allowSceneActivation() const { return !state_ || state_->allowSceneActivation; }
    void set_allowSceneActivation(bool allow) {
        if (state_) state_->allowSceneActivation = allow;
    }

    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
