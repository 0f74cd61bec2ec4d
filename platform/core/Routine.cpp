/*
 * Records what a routine waits for and decides when that wait is over. Each co_await passes
 * through an await_transform overload that fills the promise's WaitState before the routine
 * suspends, and WaitReady reads it later. Awaiting another routine links both promises and
 * switches straight into the child, whose final awaiter switches back to the parent.
 */
#include "platform/core/Routine.h"

#include "platform/core/AsyncOperation.h"
#include "platform/core/Time.h"

namespace engine {
namespace detail {

Routine RoutinePromise::get_return_object() { return Routine(RoutineHandle::from_promise(*this)); }

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(RoutineHandle h) noexcept {
    auto parent = h.promise().parent;
    // The link is cleared before the parent resumes, so a walk to the innermost routine ends at
    // the parent and not at a finished frame. Without a parent, control returns to whoever called
    // resume.
    if (parent) {
        parent.promise().child = {};
        return parent;
    }
    return std::noop_coroutine();
}

namespace {
// In place: the frame waits of thousands of routines pass here every frame.
void Set(WaitState& w, WaitState::Kind k, std::function<bool()> condition = nullptr) {
    w.kind = k;
    w.frame = Time::frameCount();
    w.until = 0;
    if (condition || w.condition) w.condition = std::move(condition);
}
}  // namespace

std::suspend_always RoutinePromise::await_transform(NextFrame) {
    Set(wait, WaitState::Frame);
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitForSeconds w) {
    Set(wait, WaitState::Scaled);
    wait.until = Time::time() + w.seconds;
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitForSecondsRealtime w) {
    Set(wait, WaitState::Realtime);
    wait.until = Time::realtimeSinceStartup() + w.seconds;
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitUntil w) {
    Set(wait, WaitState::Until, std::move(w.condition));
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitWhile w) {
    Set(wait, WaitState::While, std::move(w.condition));
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitForEndOfFrame) {
    Set(wait, WaitState::EndOfFrame);
    return {};
}

std::suspend_always RoutinePromise::await_transform(const AsyncOperation& op) {
    // An operation without a state counts as done, so the routine goes on in the next frame.
    Set(wait, WaitState::Until, [state = op.state()] { return !state || state->done; });
    return {};
}

RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine child) {
    wait = {};
    return ChildAwaiter{std::move(child)};
}

std::coroutine_handle<> RoutinePromise::ChildAwaiter::await_suspend(RoutineHandle parent) noexcept {
    auto c = child.handle();
    c.promise().parent = parent;
    parent.promise().child = c;
    return c;  // run the child up to its first wait
}

void RoutinePromise::ChildAwaiter::await_resume() {
    if (child.valid() && child.handle().promise().error) std::rethrow_exception(child.handle().promise().error);
}

bool WaitReady(const WaitState& w, bool endOfFrame) {
    if (w.kind == WaitState::EndOfFrame) return endOfFrame;
    if (endOfFrame) return false;
    // A wait of 0 seconds issued in frame 10 is over in frame 11 at the earliest, although its
    // time is reached at once.
    if (Time::frameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitState::Scaled: return Time::time() >= w.until;
        case WaitState::Realtime: return Time::realtimeSinceStartup() >= w.until;
        case WaitState::Until: return w.condition ? w.condition() : true;
        case WaitState::While: return w.condition ? !w.condition() : true;
        default: return true;
    }
}

}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    // Destroying a frame suspended on a child also destroys the ChildAwaiter inside it, and with
    // that the child's frame, down the whole chain.
    if (h_) h_.destroy();
}

}  // namespace engine
