#pragma once
// The child side of a chaos run: the faults of its schedule (from the environment variable
// CLIENT_CHAOS_FAULTS, set by `client chaos`) given to the stand-in servers the roads start and
// to the process itself at the frames they name. Without the variable every call does nothing.
#include <cstddef>
#include <memory>

namespace devserver {
class HallServer;
class LoginService;
class ContentServer;
class TableServer;
}  // namespace devserver

namespace client {

// Detaches its stand-in from the schedule when it goes; keep it beside the server it names and
// declared after it, so it goes first.
class ChaosAttachment {
public:
    ChaosAttachment() = default;
    explicit ChaosAttachment(int id) : id_(id) {}
    ChaosAttachment(ChaosAttachment&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ChaosAttachment& operator=(ChaosAttachment&& o) noexcept;
    ~ChaosAttachment();

private:
    int id_ = 0;
};

class ChaosHooks {
public:
    static constexpr const char* kVariable = "CLIENT_CHAOS_FAULTS";
    // "tmpfs" when the data folder is a tmpfs of the run's own, which the full-disk fault fills;
    // unset: the fault limits the process's file sizes instead.
    static constexpr const char* kDiskVariable = "CLIENT_CHAOS_DISK";

    static bool Active();
    static ChaosAttachment Attach(devserver::HallServer& server);
    static ChaosAttachment Attach(devserver::LoginService& server);
    // where: "content" for the hall's content server, "fish-content" for the fishing side's.
    static ChaosAttachment Attach(devserver::ContentServer& server, const char* where = "content");
    static ChaosAttachment Attach(devserver::TableServer& server);
    // Called once per frame of every road.
    static void OnFrame();
    // Around the road: after it, one line with the process's threads and memory for the checker.
    static void BeforeRoad();
    static void AfterRoad();

    // The process's threads (from /proc/self/task) and resident memory in KiB.
    static size_t ThreadCount();
    static size_t ResidentKiB();
};

}  // namespace client
