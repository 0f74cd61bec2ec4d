/*
 * Starts the client as child processes under fault schedules and judges what each leaves behind.
 * Run prepares a private mount namespace, lets worker threads claim run numbers and sums up the
 * results. Each worker calls RunOne, which builds a folder, has Spawn start and watch the child,
 * and puts the outcome through ChaosChecks and the table of ends; after an injected kill it starts
 * the child again over the same data. The namespace has to exist before the workers do, because a
 * thread inherits it from its creator.
 */
#include "apps/client/ChaosRunner.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "apps/client/ChaosHooks.h"
#include "apps/client/Interrupt.h"

extern char** environ;

namespace fs = std::filesystem;

namespace client {

namespace {

// Bounds what the parent holds in memory for one captured output or one log: 64 MiB.
constexpr size_t kMaxOutputBytes = size_t{64} << 20;

std::string ReadCapped(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Allocated at the full cap, then cut to the bytes actually read. A missing file therefore
    // gives an empty string.
    std::string out(kMaxOutputBytes, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

// Gives the folder its write permission back after a read-only fault.
void Writable(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    // Directories also get the execute bit, without which their entries cannot be reached.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write |
                                        (it->is_directory() ? fs::perms::owner_exec : fs::perms::none),
                        fs::perm_options::add, ec);
}

// The tmpfs of a run's data folder: room enough for any road; the full-disk fault shrinks it to
// what it holds.
constexpr const char* kDataSize = "size=256m";

std::string MountNamespace() {
    std::error_code ec;
    // The link's text identifies the mount namespace. It is read through thread-self because
    // unshare moves only the calling thread. On failure the result is empty.
    return fs::read_symlink("/proc/thread-self/ns/mnt", ec).string();
}

std::string& PrivateNamespace() {
    // Written by PrivateMounts before the workers start and only read after that, so it needs no
    // lock.
    static std::string ns;  // set once the runs' own namespace exists
    return ns;
}

bool WriteSmall(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // One write call for the whole text, because the kernel accepts an id map only as a single
    // write. A short write counts as failure.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A tmpfs on the run's data folder, only ever inside the runs' own namespace.
bool MountData(const fs::path& data) {
    // Checked on each call, since outside that namespace the mount would show up in the machine's
    // own tree. A false return makes the run use the file-size limit instead.
    if (PrivateNamespace().empty() || MountNamespace() != PrivateNamespace()) return false;
    return ::mount("chaos-data", data.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kDataSize) == 0;
}

// A failed run's data folder outlives the namespace: copied out of the tmpfs before it goes.
void UnmountData(const fs::path& data, bool keepContent) {
    std::error_code ec;
    const fs::path copy = data.string() + ".kept";
    if (keepContent) {
        // A copy left by an earlier run would mix with this one, so it goes first. The copying
        // must finish before the unmount, which discards the tmpfs content.
        fs::remove_all(copy, ec);
        fs::copy(data, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    }
    ::umount2(data.c_str(), MNT_DETACH);
    // After the unmount the path is the bare mount point again. It is removed so that the copy can
    // take its name, and the folder is found where the report says.
    if (keepContent && fs::exists(copy, ec)) {
        fs::remove_all(data, ec);
        fs::rename(copy, data, ec);
    }
}

std::vector<std::string> ChildArgs(const std::string& road, const fs::path& dir) {
    std::vector<std::string> args;
    if (!road.empty()) args.push_back(road);
    // An empty road starts the client with "--fast" and no road name; "hall" gives "hall --seconds
    // 2". The data folders follow in both cases.
    if (road.empty() || road == "update") args.push_back("--fast");
    if (road == "hall" || road == "login" || road == "table") args.insert(args.end(), {"--seconds", "2"});
    args.insert(args.end(), {"--data", (dir / "data").string(), "--app-data", (dir / "app").string()});
    return args;
}

// "threads N of M at start, resident R KiB" from the child's last line about itself.
bool ReadEndLine(const std::string& out, size_t& threads, size_t& atStart, size_t& kib) {
    // Searched from the end, so the last report wins if the text occurs more than once.
    const size_t at = out.rfind("chaos: threads ");
    if (at == std::string::npos) return false;
    unsigned long long a = 0, b = 0, c = 0;
    // All three numbers must be read or the outputs stay untouched. "chaos: threads 9 of 7 at
    // start, resident 5120 KiB" yields 9, 7 and 5120, and the frame count after them is ignored.
    if (std::sscanf(out.c_str() + at, "chaos: threads %llu of %llu at start, resident %llu KiB", &a, &b, &c) != 3) return false;
    threads = a, atStart = b, kib = c;
    return true;
}

std::string LastLine(const std::string& out) {
    size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    size_t begin = out.rfind('\n', end);
    // For "a", "bc" and a blank line, end is at 'c' and begin at the newline before 'b', so the
    // result is "bc". Without an earlier newline the line starts at 0.
    std::string line = out.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1) + 1);
    return line.size() > 160 ? line.substr(0, 160) + "..." : line;
}

}  // namespace

bool ChaosRunner::KnownRoad(const std::string& road) {
    return road.empty() || road == "hall" || road == "login" || road == "update" || road == "table";
}

bool ChaosRunner::PrivateMounts() {
    // A second call does not unshare again; it tells whether the calling thread is inside the
    // namespace already made.
    if (!PrivateNamespace().empty()) return MountNamespace() == PrivateNamespace();
    // Read before unshare, because inside a new user namespace the ids show as unmapped until the
    // maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    bool ok = ::unshare(CLONE_NEWNS) == 0;
    // The fallback for a caller without the privilege for a mount namespace alone. It works only
    // while the process has a single thread. An unprivileged process must deny setgroups before it
    // may write gid_map, hence the order below. A map of "0 1000 1" makes user 1000 outside appear
    // as root inside.
    if (!ok && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        // Root of a user namespace of our own, mapped to who we are outside it.
        ok = WriteSmall("/proc/self/setgroups", "deny") && WriteSmall("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
             WriteSmall("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Nothing mounted here reaches the rest of the machine, nor anything mounted there us.
    ok = ok && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    // Recorded only after the mounts were made private; until then MountData refuses to mount.
    if (ok) PrivateNamespace() = MountNamespace();
    return ok;
}

// Seconds for one child, so a killed run may take this long twice, once more for its restart.
double ChaosRunner::BoundFor(const std::string& road) { return road == "update" ? 330 : 180; }

std::string ChaosResult::Line() const {
    // Seed and run number are added into one figure: seed 100 and run 3 print 103. Replay passes
    // the same sum with a single run, whose index 0 adds nothing.
    std::string line = "run " + std::to_string(schedule.run) + " seed " + std::to_string(schedule.seed + schedule.run) +
                       ": faults " + schedule.Describe() + " | end: " + (end.empty() ? "unstated" : end) + " | invariants: ";
    if (problems.empty()) return line + std::to_string(checked) + " checked, all kept";
    line += std::to_string(problems.size()) + " of " + std::to_string(checked) + " broken:";
    for (const auto& p : problems) line += " " + p + ";";
    return line;
}

std::string ChaosResult::Replay() const {
    return "client chaos --runs 1 --seed " + std::to_string(schedule.seed + schedule.run) +
           (schedule.road.empty() ? "" : " --road " + schedule.road);
}

ChaosObservation ChaosRunner::Spawn(const std::string& program, const std::vector<std::string>& args,
                                    const std::vector<std::string>& env, const std::string& home,
                                    const std::string& outFile, double boundSeconds) {
    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::vector<std::string> envText = env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        bool overridden = false;
        // The '=' is part of the comparison, so TMPDIR in env does not displace an inherited TMP.
        // Overridden variables are left out, as with duplicates it would be unclear which one the
        // child sees.
        for (const auto& mine : env) overridden |= mine.compare(0, name.size() + 1, name + "=") == 0;
        if (!overridden) envText.push_back(var);
    }
    // These hold pointers into envText and argText, so neither may change between here and execve.
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    ChaosObservation seen;
    // Through a pipe, not a file: a full-disk fault limits the child's file sizes, not its output.
    int pipeFds[2];
    // Close-on-exec matters because other workers fork at the same time: a child that inherited
    // this write end would keep the reader from seeing the end. The dup2 copies below do not carry
    // the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        seen.output = "cannot start a child run";
        return seen;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        seen.output = "cannot start a child run";
        return seen;
    }
    if (pid == 0) {
        // Root keeps write access to read-only folders; without these the read-only fault holds.
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0);
        // 125 here and 127 after a failed execve lie outside the runner's codes, so
        // ChaosChecks::Ended reports them. _exit also avoids flushing stdio buffers copied from
        // the parent.
        if (::chdir(home.c_str()) != 0) ::_exit(125);
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        // Standard input is empty, so a child that reads it gets end of file instead of waiting on
        // the terminal.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    // The pipe is drained while the parent waits: a full one would block the child and look like a
    // hang. The parent's own write end is closed above, or read would never report the end.
    std::thread reader([&] {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // Past the cap, bytes are still read but dropped, so the child can go on writing.
            if (output.size() < kMaxOutputBytes) output.append(buf, std::min(static_cast<size_t>(n), kMaxOutputBytes - output.size()));
        }
        ::close(pipeFds[0]);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    int status = 0;
    for (;;) {
        // Polled rather than waited for, so that the deadline is noticed within about 20 ms.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            seen.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout exited stays false and signal 0, so the parent's own SIGKILL cannot pass for
    // the injected one.
    if (!seen.timedOut) {
        seen.exited = WIFEXITED(status);
        seen.exitCode = seen.exited ? WEXITSTATUS(status) : -1;
        seen.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    reader.join();  // the child and every process it left hold the pipe: its end is theirs
    // Moved only after the join, because the reader thread writes to this string until then.
    seen.output = std::move(output);
    std::ofstream(outFile, std::ios::binary) << seen.output;
    return seen;
}

ChaosResult ChaosRunner::RunOne(const ChaosOptions& options, const ChaosSchedule& schedule, const ChaosEnds& ends,
                                const std::string& dirText) {
    ChaosResult result;
    result.schedule = schedule;
    const fs::path dir(dirText);
    std::error_code ec;
    // Leftovers of an earlier run with the same seed would distort the checks on the cache and
    // settings.
    fs::remove_all(dir, ec);
    for (const char* sub : {"data", "app", "tmp", "home"}) fs::create_directories(dir / sub, ec);
    const bool tmpfs = MountData(dir / "data");
    // By default the child is this same program, found through its own executable link.
    const std::string program = options.program.empty() ? fs::read_symlink("/proc/self/exe", ec).string() : options.program;
    const auto args = ChildArgs(schedule.road, dir);
    // The stand-ins' scratch files go to tmp/, the run's home and working folder must stay empty.
    std::vector<std::string> env{"TMPDIR=" + (dir / "tmp").string(), "HOME=" + (dir / "home").string()};
    if (tmpfs) env.push_back(std::string(ChaosHooks::kDiskVariable) + "=tmpfs");

    std::vector<std::string> kinds;
    for (const auto& f : schedule.faults) kinds.push_back(f.kind);
    const bool kill = schedule.Has("local:kill");
    const double bound = options.boundSeconds > 0 ? options.boundSeconds : BoundFor(schedule.road);

    // Counts a check whether or not it passed, so the report can say how many were broken out of
    // how many made.
    auto check = [&](const std::string& what, const std::string& problem) {
        ++result.checked;
        if (!problem.empty()) result.problems.push_back(what + ": " + problem);
    };
    // Used for the first run and for the restart, so both add to the same count and list of
    // problems.
    auto afterRun = [&](const ChaosObservation& seen, bool killInjected, const std::vector<std::string>& stated,
                        std::string& endOut) {
        check("ended", ChaosChecks::Ended(seen, killInjected));
        // Parse yields only 0, 1, 2 and kKilled, so -1000 fits no row and an unexpected death
        // cannot match a stated end.
        const int exit = seen.exited ? seen.exitCode : (seen.signal == SIGKILL && killInjected ? ChaosEnds::kKilled : -1000);
        if (const auto end = ends.Match(stated, exit, seen.output)) {
            endOut = end->end;
            check("stated end", "");
        } else {
            check("stated end", "exit " + std::to_string(exit) + " is no end stated for these faults; last line: " +
                                    LastLine(seen.output));
        }
        // A closing thread line is demanded only after exit 0 or 1; a run that was killed or ended
        // with 2 need not have reached it.
        if (seen.exited && (seen.exitCode == 0 || seen.exitCode == 1)) {
            size_t threads = 0, atStart = 0, kib = 0;
            if (ReadEndLine(seen.output, threads, atStart, kib)) {
                check("threads", ChaosChecks::Threads(threads, atStart));
                check("memory", ChaosChecks::Memory(kib));
            } else {
                check("threads", "the run did not report its threads after the road");
            }
        }
        // The output and the log are scanned as one check. The log lies in the data folder, so
        // this has to happen before the unmount.
        check("secrets", ChaosChecks::Secrets(seen.output) + ChaosChecks::Secrets(ReadCapped(dir / "data" / "log.txt")));
    };

    const ChaosObservation first = Spawn(program, args, [&] {
        auto e = env;
        e.push_back(std::string(ChaosHooks::kVariable) + "=" + schedule.Describe());
        return e;
    }(), (dir / "home").string(), (dir / "output.txt").string(), bound);
    afterRun(first, kill, kinds, result.end);
    // Permissions and room are restored before the restart and before the settings store is opened
    // from this folder.
    Writable(dir / "data");
    // Room again for the restart and the checks after a full-disk fault.
    if (tmpfs) ::mount("chaos-data", (dir / "data").c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV, kDataSize);
    auto saved = ChaosChecks::SavedSettings(first.output);

    // If the run ended before the frame of its kill, there is nothing to recover from and no
    // restart.
    if (kill && !first.exited && first.signal == SIGKILL) {
        // Started again over the same data folder, without faults: it must complete.
        auto quiet = env;
        quiet.push_back(std::string(ChaosHooks::kVariable) + "=none");  // still reports its threads
        const ChaosObservation again = Spawn(program, args, quiet, (dir / "home").string(), (dir / "restart.txt").string(),
                                             bound);
        std::string restartEnd;
        // Judged under the fault name "restart", so a row for the original faults cannot excuse
        // it. With killInjected false, a second SIGKILL is a failure.
        afterRun(again, false, {"restart"}, restartEnd);
        result.end += ", restart " + (restartEnd.empty() ? std::string("unstated") : restartEnd);
        // The restart works on the same store, so a value it saved replaces the one expected from
        // the first run.
        for (auto& [k, v] : ChaosChecks::SavedSettings(again.output)) saved[k] = v;
    }
    // These checks read the data folder, which may be a tmpfs, so they come before the unmount.
    check("package cache", ChaosChecks::Cache((dir / "data").string()));
    check("settings", ChaosChecks::Settings((dir / "data").string(), saved));
    check("outside", ChaosChecks::NothingOutside((dir / "home").string()));
    // Content is copied out only when someone may want to look at it: after a problem, or when
    // asked to keep it.
    if (tmpfs) UnmountData(dir / "data", !result.problems.empty() || options.keep);
    if (result.problems.empty() && !options.keep) fs::remove_all(dir, ec);
    return result;
}

int ChaosRunner::Run(const ChaosOptions& options) {
    std::string error;
    const auto ends = ChaosEnds::Builtin(&error);
    if (!ends) {
        std::fprintf(stderr, "client: %s\n", error.c_str());
        return 2;
    }
    std::vector<ChaosFault> forced;
    if (!options.faults.empty() && !ChaosSchedule::Parse(options.faults, forced)) {
        std::fprintf(stderr, "client: --faults: not a list of faults: %s\n", options.faults.c_str());
        return 2;
    }
    // The process id in the default name keeps two sessions running at once out of each other's
    // folders.
    const fs::path root = options.data.empty() ? fs::temp_directory_path() / ("client-chaos-" + std::to_string(::getpid()))
                                               : fs::absolute(options.data);
    // Before any worker starts, so that every run's mounts stay in the runs' own namespace.
    const bool tmpfs = PrivateMounts();
    std::printf("chaos: the full disk is %s\n", tmpfs ? "a full tmpfs on the data folder" : "the child's file-size limit");
    // hardware_concurrency may return 0 when it does not know, so at least one job is used. With
    // 16 threads the default is 8.
    int jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency() / 2);
    jobs = std::min(jobs, options.runs);

    std::mutex m;
    std::atomic<int> next{0};
    std::vector<ChaosResult> results(static_cast<size_t>(options.runs));
    // vector<bool> packs neighbouring flags into shared words, so workers must set them under the
    // mutex even though their indexes differ.
    std::vector<bool> done(results.size(), false);
    auto worker = [&] {
        for (;;) {
            // The atomic increment gives each run number to exactly one worker.
            const int i = next++;
            // An interrupt is looked at between runs; a run already started is carried through and
            // reported.
            if (i >= options.runs || Interrupt::Requested()) return;
            ChaosSchedule s = ChaosSchedule::Draw(options.seed, i, options.road);
            // Forced faults replace the drawn ones, while the rest of the drawn schedule stays.
            if (!forced.empty()) s.faults = forced;
            const uint64_t runSeed = options.seed + static_cast<uint64_t>(i);
            ChaosResult r = RunOne(options, s, *ends, (root / ("run-" + std::to_string(runSeed))).string());
            // Taken only after RunOne, so runs proceed in parallel and a result is printed in one
            // piece. Results appear in the order they finish.
            std::lock_guard lock(m);
            std::printf("%s\n", r.Line().c_str());
            if (!r.problems.empty()) std::printf("  replay: %s (folder %s)\n", r.Replay().c_str(),
                                                 (root / ("run-" + std::to_string(runSeed))).string().c_str());
            std::fflush(stdout);
            results[static_cast<size_t>(i)] = std::move(r);
            done[static_cast<size_t>(i)] = true;
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    int ran = 0, failed = 0;
    std::map<std::string, int> faults, endsReached;
    for (size_t i = 0; i < results.size(); ++i) {
        // Runs never started because of an interrupt are left out of the totals.
        if (!done[i]) continue;
        ++ran;
        if (!results[i].problems.empty()) ++failed;
        for (const auto& f : results[i].schedule.faults) ++faults[f.kind];
        ++endsReached[results[i].end.empty() ? "unstated" : results[i].end];
    }
    std::printf("chaos: %d run(s), %d kept every invariant, %d broke one\n", ran, ran - failed, failed);
    std::printf("  %-28s %s\n", "fault drawn", "runs");
    for (const auto& [k, n] : faults) std::printf("  %-28s %d\n", k.c_str(), n);
    std::printf("  %-50s %s\n", "end reached", "runs");
    for (const auto& [k, n] : endsReached) std::printf("  %-50s %d\n", k.c_str(), n);
    std::fflush(stdout);
    // An interrupt decides the exit code even when runs have failed.
    if (Interrupt::Requested()) return Interrupt::ExitCode();
    if (ran == 0 && options.runs > 0) return 1;
    // A folder named by the caller is left in place, and so is one with failed runs.
    if (!options.data.empty() || failed > 0) return failed == 0 ? 0 : 1;
    std::error_code ec;
    // remove deletes only an empty folder, so runs kept by options.keep survive it.
    fs::remove(root, ec);  // empty once every run passed
    return 0;
}

}  // namespace client
