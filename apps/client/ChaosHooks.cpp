/*
 * Applies scheduled faults inside the child process and prints lines that the parent later
 * searches for. The first use of S() reads the schedule from the environment, Attach registers a
 * server with callbacks, and OnFrame compares frame numbers or request counts with the armed
 * faults to set or clear them. Faults on the process itself go through Local. Targets and armed
 * faults live in one State guarded by its mutex, and an attachment removes its target when
 * destroyed. BeforeRoad has to run before AfterRoad, which prints the thread count it stored.
 */
#include "apps/client/ChaosHooks.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "apps/client/ChaosSchedule.h"
#include "apps/devserver/ContentServer.h"
#include "apps/devserver/HallServer.h"
#include "apps/devserver/LoginService.h"
#include "apps/devserver/TableServer.h"
#include "platform/core/Application.h"
#include "platform/storage/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace client {

namespace {

// Hides the server's type behind three callbacks, so OnFrame treats all servers alike. The
// callbacks hold raw pointers and run with State::m held: the target must be gone before its
// server, and a callback must not call S().
struct Target {
    int id;
    std::string where;
    std::function<size_t()> requests;
    std::function<void(const ChaosFault& fault)> set;
    std::function<void(const std::string& mode)> clear;
};

// A fault moves from waiting to applied to cleared. Here base is the request count at the moment
// it was applied, and target the id of the server that got it, 0 while it is bound to none.
struct Armed {
    ChaosFault fault;
    bool applied = false, cleared = false;
    size_t base = 0;
    int target = 0;
};

struct State {
    std::mutex m;
    bool loaded = false, active = false;
    std::vector<Armed> armed;
    std::vector<Target> targets;
    // Starts at 1 because 0 means "no target" in both Armed and ChaosAttachment.
    int nextId = 1;
    int frame = 0;
    bool storageLost = false;  // read-only or full: no settings value counts as saved after it
    size_t threadsAtStart = 0;
};

// Reads the environment once, under the lock, and releases the lock on return. Callers lock again
// for their own work; the mutex is not recursive, so calling this while holding it would deadlock.
State& S() {
    static State s;
    std::lock_guard lock(s.m);
    if (!s.loaded) {
        s.loaded = true;
        if (const char* text = std::getenv(ChaosHooks::kVariable)) {
            std::vector<ChaosFault> faults;
            // A list that does not parse leaves the client inactive: it runs without faults and
            // prints no closing thread line.
            if (ChaosSchedule::Parse(text, faults)) {
                s.active = true;
                for (auto& f : faults) s.armed.push_back({f});
            } else {
                std::fprintf(stderr, "client: %s holds faults this client does not know: %s\n", ChaosHooks::kVariable, text);
            }
        }
    }
    return s;
}

ChaosAttachment Add(Target t) {
    State& s = S();
    // An inactive client hands back an attachment with id 0, whose destructor does nothing, and
    // keeps no pointer to the server.
    if (!s.active) return {};
    std::lock_guard lock(s.m);
    t.id = s.nextId++;
    s.targets.push_back(std::move(t));
    return ChaosAttachment(s.targets.back().id);
}

void Line(const std::string& text) {
    std::printf("chaos: %s\n", text.c_str());
    // SIGKILL discards unflushed stdio buffers, so without this the line announcing the kill could
    // be lost and the parent would count the kill as a failure.
    std::fflush(stdout);
}

void MakeReadOnly(const fs::path& dir) {
    std::error_code ec;
    // An error from changing one entry's permissions is overwritten by the increment that follows,
    // so the loop stops early only when the walk itself fails.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove, ec);
}

// The data folder's tmpfs shrunk to what it holds: the next write that needs a block fails with
// "no space left", as on a full disk.
bool FillTmpfs(const std::string& dir) {
    const char* disk = std::getenv(ChaosHooks::kDiskVariable);
    if (!disk || std::string(disk) != "tmpfs") return false;
    // The folder may grow between measuring and remounting, so the pair is repeated, at most eight
    // times.
    for (int tries = 0; tries < 8; ++tries) {
        struct statvfs st{};
        if (::statvfs(dir.c_str(), &st) != 0) return false;
        // Bytes in use, from blocks that are not free: 100 blocks with 60 free at 4096 bytes give
        // 40 * 4096 = 163840.
        const unsigned long long used = static_cast<unsigned long long>(st.f_blocks - st.f_bfree) * st.f_frsize;
        // At least one block, because tmpfs takes a size of 0 as no limit at all.
        const std::string size = "size=" + std::to_string(std::max<unsigned long long>(used, st.f_frsize));
        if (::mount("chaos-data", dir.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV, size.c_str()) == 0) return true;
        if (errno != EINVAL) return false;  // EINVAL: it grew meanwhile, measure again
    }
    return false;
}

void Local(State& s, const ChaosFault& f) {
    const std::string mode = f.mode();
    if (mode == "kill") {
        Line("killed at frame " + std::to_string(s.frame));
        ::raise(SIGKILL);
    } else if (mode == "read-only") {
        MakeReadOnly(engine::Application::persistentDataPath());
        // From here on the settings fault does nothing. A "saved" line printed after this point
        // would make the parent look for a value that may never have reached the disk.
        s.storageLost = true;
        Line("data folder read-only from frame " + std::to_string(s.frame));
    } else if (mode == "disk-full") {
        s.storageLost = true;
        if (FillTmpfs(engine::Application::persistentDataPath())) {
            Line("disk full from frame " + std::to_string(s.frame) + " (the data folder's tmpfs)");
            return;
        }
        // Every write that grows a file fails from here on, as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process.
        rlimit limit{0, 0};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops; the hard limit goes back as it was read.
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Line("disk full from frame " + std::to_string(s.frame) + " (a file-size limit)");
    } else if (mode == "settings" && !s.storageLost) {
        const std::string value = "frame-" + std::to_string(s.frame);
        engine::PlayerPrefs::SetString("chaos.mark", value);
        engine::PlayerPrefs::Save();
        // Printed after Save, because the parent treats this line as a promise that the value is
        // in the store. A kill before it leaves nothing to check.
        Line("setting chaos.mark=" + value + " saved");
    }
}

}  // namespace

ChaosAttachment& ChaosAttachment::operator=(ChaosAttachment&& o) noexcept {
    if (this != &o) {
        this->~ChaosAttachment();
        id_ = o.id_;
        // The source gives up its id, so its destructor does not detach the target that now
        // belongs here.
        o.id_ = 0;
    }
    return *this;
}

ChaosAttachment::~ChaosAttachment() {
    if (id_ == 0) return;
    State& s = S();
    // OnFrame runs the callbacks under this same lock, so once the destructor returns none of them
    // can still be using the server.
    std::lock_guard lock(s.m);
    std::erase_if(s.targets, [&](const Target& t) { return t.id == id_; });
    // Faults bound to the departing server are armed afresh, even if already cleared, so a later
    // server of the same name can receive them.
    for (auto& a : s.armed)
        if (a.target == id_) a.target = 0, a.applied = false, a.cleared = false;
}

bool ChaosHooks::Active() { return S().active; }

ChaosAttachment ChaosHooks::Attach(devserver::HallServer& server) {
    auto* h = &server;
    // The id 0 is a placeholder that Add replaces.
    return Add({0, "hall", [h] { return h->Requests().size(); },
                [h](const ChaosFault& f) {
                    const std::string mode = f.mode();
                    devserver::HallServer::Reply r;
                    if (f.bytes >= 0) h->SetCutAt(static_cast<size_t>(f.bytes));
                    if (mode == "seed-delay") h->SetSeedDelay(2500);
                    else if (mode == "split-seed") h->SetSplitSeed(true);
                    else if (mode == "refuse") h->SetRefuse(true);
                    else if (devserver::HallServer::ParseReply(mode, r)) h->SetReply(r);
                },
                [h](const std::string& mode) {
                    // Undoes the one switch this mode had set; the remaining modes were replies
                    // and go back to Normal.
                    if (mode == "seed-delay") h->SetSeedDelay(0);
                    else if (mode == "split-seed") h->SetSplitSeed(false);
                    else if (mode == "refuse") h->SetRefuse(false);
                    else h->SetReply(devserver::HallServer::Reply::Normal);
                }});
}

ChaosAttachment ChaosHooks::Attach(devserver::LoginService& server) {
    auto* l = &server;
    return Add({0, "login", [l] { return l->Requests().size(); },
                [l](const ChaosFault& f) {
                    devserver::LoginService::Mode m;
                    if (devserver::LoginService::ParseMode(f.mode(), m)) l->SetMode(m);
                },
                [l](const std::string&) {
                    l->SetMode(devserver::LoginService::Mode::Normal);
                    l->ReleaseStalled();
                }});
}

// One server type serves several roles, so the name given here decides which faults reach it.
ChaosAttachment ChaosHooks::Attach(devserver::ContentServer& server, const char* where) {
    auto* c = &server;
    return Add({0, where, [c] { return c->Requests().size(); },
                [c](const ChaosFault& f) {
                    devserver::ContentServer::Fault fault;
                    if (f.bytes >= 0) c->SetCutAt(static_cast<uint64_t>(f.bytes));
                    // The large count keeps the fault going until OnFrame calls clear, so its end
                    // is decided in one place.
                    if (devserver::ContentServer::ParseFault(f.mode(), fault)) c->FailNext(1 << 20, fault);
                },
                [c](const std::string&) {
                    c->ClearFaults();
                    c->ReleaseStalled();
                }});
}

ChaosAttachment ChaosHooks::Attach(devserver::TableServer& server) {
    auto* t = &server;
    return Add({0, "table", [t] { return t->Requests().size(); },
                [t](const ChaosFault& f) {
                    devserver::TableServer::Fault fault;
                    if (devserver::TableServer::ParseFault(f.mode(), fault)) t->SetFault(fault);
                },
                [t](const std::string&) { t->SetFault(devserver::TableServer::Fault::None); }});
}

void ChaosHooks::OnFrame() {
    State& s = S();
    if (!s.active) return;
    std::vector<ChaosFault> local;
    {
        std::lock_guard lock(s.m);
        // The first frame counts as 1, so a fault at 0 and one at 1 both fire on it.
        ++s.frame;
        for (auto& a : s.armed) {
            if (a.fault.where() == "local") {
                // A later frame also satisfies this, and applied makes a process fault fire once.
                if (!a.applied && s.frame >= a.fault.at) {
                    a.applied = true;
                    local.push_back(a.fault);
                }
                continue;
            }
            if (a.cleared) continue;
            for (auto& t : s.targets) {
                // An unbound fault may take any server of its name. Once bound, it watches that
                // server alone.
                if (t.where != a.fault.where() || (a.target != 0 && a.target != t.id)) continue;
                const size_t n = t.requests();
                // With at 3 and count 2, a server seen at 3 requests gets the fault and loses it
                // at 5. If the count jumps to 4 between frames, base is 4 and the end moves to 6.
                // A negative count is never cleared here.
                if (!a.applied && n >= static_cast<size_t>(a.fault.at)) {
                    a.applied = true;
                    a.target = t.id;
                    a.base = n;
                    t.set(a.fault);
                } else if (a.applied && a.fault.count >= 0 && n >= a.base + static_cast<size_t>(a.fault.count)) {
                    a.cleared = true;
                    t.clear(a.fault.mode());
                }
                // Stops at the server that holds the fault, so a second one of the same name does
                // not get it too.
                if (a.applied) break;
            }
        }
    }
    // Run after the lock is released, so file work in Local does not hold up servers being
    // attached or detached.
    for (const auto& f : local) Local(s, f);
}

void ChaosHooks::BeforeRoad() {
    State& s = S();
    if (s.active) s.threadsAtStart = ThreadCount();
}

void ChaosHooks::AfterRoad() {
    State& s = S();
    if (!s.active) return;
    // ReadEndLine in the runner scans this exact wording, so both must change together.
    Line("threads " + std::to_string(ThreadCount()) + " of " + std::to_string(s.threadsAtStart) + " at start, resident " +
         std::to_string(ResidentKiB()) + " KiB, frames " + std::to_string(s.frame));
}

size_t ChaosHooks::ThreadCount() {
    size_t n = 0;
    std::error_code ec;
    // The kernel lists one entry per thread, the calling one included. If the folder cannot be
    // read the count stays 0.
    for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

size_t ChaosHooks::ResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // A line such as "VmRSS:   5120 kB" gives 5120: strtoull skips the blanks and stops at the
    // unit.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10);
    return 0;
}

}  // namespace client
