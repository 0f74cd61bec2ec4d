/*
 * Steps package operations over many frames from one shared list. Start marks an operation as
 * processing and lists it; a render hook calls Update, which runs OnUpdate on the listed
 * operations until the time slice is spent, then drops the finished ones. Succeed and Fail both
 * lead to Finish, which sets the final status and runs the callbacks.
 */
#include "platform/packages/PackageOperation.h"

#include <chrono>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct Operations {
    std::vector<std::shared_ptr<PackageOperation>> running;
    size_t next = 0;  // where the next frame begins, so a tight slice starves no operation
    int64_t sliceMs = std::numeric_limits<int64_t>::max();
    Clock::time_point frameStart{};
    bool inUpdate = false;
    // Below zero while no render hook is registered.
    int hook = -1;
};

// Never destroyed, so a package destroyed late at exit still finds it.
Operations& Ops() {
    static Operations& o = *new Operations;
    return o;
}

void EnsureHook() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Drops the running operations without finishing them, so no callbacks run from here.
        // Resetting hook makes the next Start register the render hook again.
        Engine::AddResetHook([] {
            auto& o = Ops();
            o.running.clear();
            o.next = 0;
            o.sliceMs = std::numeric_limits<int64_t>::max();
            o.hook = -1;
        });
    });
    auto& o = Ops();
    if (o.hook < 0) o.hook = Engine::AddRenderHook([] { OperationSystem::Update(); });
}

}  // namespace

PackageOperation::~PackageOperation() = default;

void PackageOperation::Completed(std::function<void(PackageOperation&)> cb) {
    if (!cb) return;
    if (IsDone()) {
        cb(*this);
        return;
    }
    callbacks_.push_back(std::move(cb));
}

PackageOperation::operator WaitUntil() const {
    // The predicate captures state_ and not this, so polling it does not touch the operation
    // object.
    auto state = state_;
    return WaitUntil{[state] {
        return state->status == EOperationStatus::Succeed || state->status == EOperationStatus::Failed;
    }};
}

void PackageOperation::Succeed() { Finish(EOperationStatus::Succeed); }

void PackageOperation::Fail(std::string error) {
    error_ = std::move(error);
    Finish(EOperationStatus::Failed);
}

void PackageOperation::Finish(EOperationStatus status) {
    // The first final status stands, and callbacks are not run a second time.
    if (IsDone()) return;
    state_->status = status;
    progress_ = 1;
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) {
        // A callback that throws is logged, and those after it still run.
        try {
            cb(*this);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("package operation callback failed: ") + e.what());
        }
    }
}

bool PackageOperation::HasTime() { return OperationSystem::HasTime(); }

void OperationSystem::Start(const std::shared_ptr<PackageOperation>& op) {
    if (!op || op->started_ || op->IsDone()) return;
    if (!Engine::IsMainThread()) throw std::logic_error("package operations start on the main thread");
    EnsureHook();
    op->started_ = true;
    op->state_->status = EOperationStatus::Processing;
    Ops().running.push_back(op);
}

void OperationSystem::SetMaxTimeSlice(int64_t ms) { Ops().sliceMs = ms; }
int64_t OperationSystem::MaxTimeSlice() { return Ops().sliceMs; }
size_t OperationSystem::RunningCount() { return Ops().running.size(); }

bool OperationSystem::HasTime() {
    auto& o = Ops();
    // The maximum means no limit and must be caught here: converted to the clock's finer unit for
    // the comparison below, it would overflow.
    if (!o.inUpdate || o.sliceMs == std::numeric_limits<int64_t>::max()) return true;
    return Clock::now() - o.frameStart < std::chrono::milliseconds(o.sliceMs);
}

void OperationSystem::Update() {
    auto& o = Ops();
    if (o.running.empty() || o.inUpdate) return;
    o.inUpdate = true;
    o.frameStart = Clock::now();
    // Operations started during this pass wait for the next frame.
    const size_t count = o.running.size();
    size_t start = o.next < count ? o.next : 0;
    size_t stepped = 0;
    for (; stepped < count; ++stepped) {
        // The first entry is visited whatever the slice, so even 0 ms lets the list move on.
        if (stepped > 0 && !HasTime()) break;
        // Copies the pointer because OnUpdate may start operations, and a growing vector would
        // leave a reference dangling.
        auto op = o.running[(start + stepped) % count];
        if (op->IsDone()) continue;
        try {
            op->OnUpdate();
        } catch (const std::exception& e) {
            op->Fail(std::string("package operation failed: ") + e.what());
        }
    }
    o.next = (start + stepped) % count;
    std::vector<std::shared_ptr<PackageOperation>> keep;
    keep.reserve(o.running.size());
    size_t removedBeforeNext = 0;
    for (size_t i = 0; i < o.running.size(); ++i) {
        if (o.running[i]->IsDone()) {
            // Removing earlier entries shifts the resume point. With five operations and next at
            // 1, dropping entry 0 makes next 0, which is still the same operation.
            if (i < o.next) ++removedBeforeNext;
            continue;
        }
        keep.push_back(std::move(o.running[i]));
    }
    o.next -= removedBeforeNext;
    o.running = std::move(keep);
    o.inUpdate = false;
}

void OperationSystem::AbortPackage(const std::string& package, const std::string& why) {
    auto& o = Ops();
    auto running = o.running;  // callbacks may start or abort others
    for (auto& op : running) {
        if (op->packageName() != package || op->IsDone()) continue;
        op->Abort(why);
    }
    // During an update the loop there indexes the list by a count taken beforehand, so erasing is
    // left to its own cleanup.
    if (!o.inUpdate) {
        std::erase_if(o.running, [](const auto& op) { return op->IsDone(); });
        o.next = 0;
    }
}

}  // namespace engine
