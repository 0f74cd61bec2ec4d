#pragma once
// Routines: work that waits across frames, written as C++20 coroutines.
//
//   engine::Routine Blink(Light* l) {
//       co_await engine::WaitForSeconds{0.5f};
//       co_await engine::NextFrame{};
//       co_await Other();                 // runs Other to its end first
//       co_await SceneManager::LoadSceneAsync("Hall");  // an AsyncOperation: until it is done
//   }
//   behaviour->StartCoroutine(Blink(l));
//
// A started routine runs at once up to its first wait. The engine resumes waiting routines after
// Update each frame (end-of-frame waits at the end of the frame); a wait never completes in the
// frame it was issued in, except an end-of-frame wait. Within a pass, routines are resumed in the
// order they were started; a pass costs what the routines due in it cost, whatever the number of
// routines waiting for later. A routine stops with its behaviour: when
// the behaviour is destroyed or its object deactivated. An exception escaping a routine ends it
// and is logged; one escaping a child routine reaches the parent's co_await.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

// co_await NextFrame{}: resume in the next frame ("yield null").
struct NextFrame {};
// Scaled game time.
struct WaitForSeconds {
    float seconds;
};
// Unscaled real time.
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};
struct WaitForEndOfFrame {};

class AsyncOperation;
class Routine;

namespace detail {

struct WaitState {
    enum Kind { None, Frame, Scaled, Realtime, Until, While, EndOfFrame } kind = None;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> condition;
};

struct RoutinePromise;
using RoutineHandle = std::coroutine_handle<RoutinePromise>;

struct RoutinePromise {
    WaitState wait;
    RoutineHandle parent;
    RoutineHandle child;
    std::exception_ptr error;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(RoutineHandle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(const AsyncOperation& op);
    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine child);
};

// True when the innermost routine of this chain may be resumed now.
bool WaitReady(const WaitState& w, bool endOfFrame);

}  // namespace detail

class Routine {
public:
    using promise_type = detail::RoutinePromise;
    Routine() = default;
    explicit Routine(detail::RoutineHandle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    detail::RoutineHandle release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    detail::RoutineHandle handle() const { return h_; }

private:
    detail::RoutineHandle h_;
};

struct detail::RoutinePromise::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    std::coroutine_handle<> await_suspend(RoutineHandle parent) noexcept;
    void await_resume();
};

// Handle to a started routine, for StopCoroutine. Empty when the start failed.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(uint64_t id) : id_(id) {}
    explicit operator bool() const { return id_ != 0; }
    uint64_t id() const { return id_; }
    friend bool operator==(const Coroutine&, const Coroutine&) = default;

private:
    uint64_t id_ = 0;
};

}  // namespace engine
