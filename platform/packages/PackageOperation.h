#pragma once
// Work of the resource package system that completes over frames: initialisation, version and
// manifest requests, downloads, cache clean-up, asset loads.
//
// Operations are stepped on the main thread by the OperationSystem once per frame, all of them
// within the frame's time slice. Their completion callbacks run on the main thread, in the frame
// they completed in. A routine waits on one with `co_await *operation;`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

enum class EOperationStatus { None, Processing, Succeed, Failed };

class PackageOperation : public std::enable_shared_from_this<PackageOperation> {
public:
    virtual ~PackageOperation();
    PackageOperation(const PackageOperation&) = delete;
    PackageOperation& operator=(const PackageOperation&) = delete;

    EOperationStatus Status() const { return state_->status; }
    const std::string& Error() const { return error_; }
    // 0 to 1; 1 once done.
    float Progress() const { return progress_; }
    bool IsDone() const { return state_->status == EOperationStatus::Succeed || state_->status == EOperationStatus::Failed; }
    const std::string& packageName() const { return package_; }

    // cb runs on the main thread when the operation is done: in the frame it completes, or at
    // once when it already is.
    void Completed(std::function<void(PackageOperation&)> cb);

    // co_await *operation: holds the routine until the operation is done. An operation never
    // started is never done.
    operator WaitUntil() const;

protected:
    explicit PackageOperation(std::string package) : package_(std::move(package)) {}

    // One step; the system calls it every frame until the operation is done.
    virtual void OnUpdate() = 0;
    // The operation ends without completing (its package is destroyed): release what it holds.
    virtual void OnAbort() {}
    // Ends the operation as failed with why; the default releases (OnAbort), then fails.
    virtual void Abort(std::string why) {
        OnAbort();
        Fail(std::move(why));
    }

    void Succeed();
    void Fail(std::string error);
    void SetProgress(float p) { progress_ = p; }
    // False once this frame's time slice is used up: loops inside a step stop and go on next frame.
    static bool HasTime();

private:
    friend class OperationSystem;
    void Finish(EOperationStatus status);

    struct State {
        EOperationStatus status = EOperationStatus::None;
    };
    std::string package_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::string error_;
    float progress_ = 0;
    bool started_ = false;
    std::vector<std::function<void(PackageOperation&)>> callbacks_;
};

// Steps the operations of every package.
class OperationSystem {
public:
    // Hands an operation to the system: it is Processing from now on.
    static void Start(const std::shared_ptr<PackageOperation>& op);
    // Milliseconds of operation work per frame; the largest 64-bit value means no limit.
    static void SetMaxTimeSlice(int64_t ms);
    static int64_t MaxTimeSlice();
    // Steps the operations within the time slice; the engine runs it every frame once one started.
    static void Update();
    // Ends the operations of a package as failed with why, without stepping them again.
    static void AbortPackage(const std::string& package, const std::string& why);
    static size_t RunningCount();
    // True while the running frame's slice has time left.
    static bool HasTime();
};

}  // namespace engine
