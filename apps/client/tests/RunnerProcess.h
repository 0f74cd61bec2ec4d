#pragma once
// The runner program as a child process, for tests of what a person at a terminal sees: its
// output lines as they come, signals sent to it, its exit code. Every wait is bounded generously
// and ends on the event it waits for (a line, the exit), never on a fixed delay.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace client_test {

class RunnerProcess {
public:
    static constexpr double kBoundSeconds = 120;

    static std::string ClientPath() {
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/client").string();
    }

    // ignoreSigint: the child starts with SIGINT ignored, as a background job of a script does.
    explicit RunnerProcess(const std::vector<std::string>& args, bool ignoreSigint = false) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> argv{ClientPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        // An ignored signal stays ignored across exec.
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        if (ignoreSigint) sigaction(SIGINT, &ignore, &previous);
        if (posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ) != 0) pid_ = -1;
        if (ignoreSigint) sigaction(SIGINT, &previous, nullptr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        reader_ = std::thread([this, o = out[0], e = err[0]] { Read(o, e); });
    }

    ~RunnerProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (reader_.joinable()) reader_.join();
    }

    bool started() const { return pid_ > 0; }

    // True once a line holding the fragment was printed (on either stream).
    bool WaitForLine(const std::string& fragment, double seconds = kBoundSeconds) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return Has(fragment) || closed_ == 2; }) &&
               Has(fragment);
    }

    void Signal(int sig) { ::kill(pid_, sig); }

    // The exit code; 256 + the signal when a signal killed it (no exit code looks like that);
    // -1 when it did not end within the bound.
    int Wait(double seconds = kBoundSeconds) {
        if (exited_) return code_;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        for (;;) {
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                exited_ = true;
                return code_ = -1;
            }
            // Wakes when the child's pipes close (it exited) or after a short slice.
            std::unique_lock lock(m_);
            cv_.wait_for(lock, std::chrono::milliseconds(20), [&] { return closed_ == 2; });
        }
        exited_ = true;
        if (reader_.joinable()) reader_.join();
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
        return code_;
    }

    std::vector<std::string> Out() const { return Lines(out_); }
    std::vector<std::string> Err() const { return Lines(err_); }
    size_t CountErr(const std::string& fragment) const {
        auto lines = Err();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(fragment) != std::string::npos; }));
    }
    std::string AllText() const {
        std::lock_guard lock(m_);
        std::string all;
        for (auto& l : out_) all += "out: " + l + "\n";
        for (auto& l : err_) all += "err: " + l + "\n";
        return all;
    }

private:
    bool Has(const std::string& fragment) const {
        for (const auto* lines : {&out_, &err_})
            for (const auto& l : *lines)
                if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines(const std::vector<std::string>& v) const {
        std::lock_guard lock(m_);
        return v;
    }
    void Read(int out, int err) {
        std::string partial[2];
        pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
        int open = 2;
        while (open > 0) {
            if (::poll(fds, 2, -1) < 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[4096];
                ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                std::lock_guard lock(m_);
                if (n <= 0) {
                    if (!partial[i].empty()) (i == 0 ? out_ : err_).push_back(partial[i]);
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                    ++closed_;
                } else {
                    partial[i].append(buf, static_cast<size_t>(n));
                    size_t nl;
                    while ((nl = partial[i].find('\n')) != std::string::npos) {
                        (i == 0 ? out_ : err_).push_back(partial[i].substr(0, nl));
                        partial[i].erase(0, nl + 1);
                    }
                }
                cv_.notify_all();
            }
        }
    }

    pid_t pid_ = -1;
    bool exited_ = false;
    int code_ = -1;
    std::thread reader_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> out_, err_;
    int closed_ = 0;
};

}  // namespace client_test
