#include "framework/logging/MJDebug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "framework/logging/CompositeFormat.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace framework {

std::atomic<bool> MJDebug::IsOutputConsole{false};
std::atomic<bool> MJDebug::IsOutputFile{true};

namespace {

namespace fs = std::filesystem;

// File lines wait in a bounded buffer until a flush hands them to the writer thread, which
// writes them to the open log file; the thread that logs or flushes never waits for the disk.
// Lines a write could not take go back to the front of the buffer for the next flush. When the
// buffer is full the oldest lines are dropped, and the next write starts with one line saying
// how many.
struct LogState {
    ~LogState() { StopWriter(); }
    void StopWriter();

    std::mutex lock;  // guards everything down to the writer thread handle
    std::deque<std::string> lines;  // oldest first
    size_t bytes = 0;
    size_t bound = MJDebug::kDefaultBufferBytes;
    size_t dropped = 0;       // oldest lines dropped since the last note was written
    std::string droppedTime;  // stamp of the first of them
    int fd = -1;              // the open log file; opened and closed only with the writer stopped
    uint64_t flushesAsked = 0;
    uint64_t flushesDone = 0;
    bool stopWriter = false;
    bool writeFailing = false;  // the last write failed (reported once until one succeeds)
    std::condition_variable wake;  // a flush asked, or stop
    std::condition_variable done;  // a flush done
    std::thread writer;

    std::string logPath;
    std::function<std::time_t()> now;
    std::function<int()> millis;
};

LogState& State() {
    static LogState s;
    return s;
}

// An engine reset (tests, the runner's end) starts the logger afresh too.
const bool g_resetHooked = (engine::Engine::AddResetHook([] { MJDebug::Reset(); }), true);

struct Stamp {
    std::tm tm{};
    int ms = 0;
};

Stamp NowStamp() {
    auto& s = State();
    Stamp st;
    std::time_t t;
    if (s.now) {
        t = s.now();
        st.ms = s.millis ? s.millis() : 0;
    } else {
        auto now = std::chrono::system_clock::now();
        t = std::chrono::system_clock::to_time_t(now);
        st.ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    }
    localtime_r(&t, &st.tm);
    return st;
}

std::string TimeText(const Stamp& st) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%02d:%02d:%02d.%03d]", st.tm.tm_hour, st.tm.tm_min, st.tm.tm_sec, st.ms);
    return buf;
}

// The file's creation day of the month. Linux file systems do not always keep a birth time, so
// the logger records the creation date in a sidecar file when it creates the log; without one it
// falls back to the birth time, then to the last change.
int CreationDay(const std::string& path) {
    std::ifstream side(path + ".created");
    int year = 0, month = 0, day = 0;
    if (side && (side >> year) && side.get() == '-' && (side >> month) && side.get() == '-' && (side >> day))
        return day;
    std::time_t t = 0;
#ifdef STATX_BTIME
    struct statx sx{};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) t = sx.stx_btime.tv_sec;
#endif
    if (t == 0) {
        struct stat st{};
        if (stat(path.c_str(), &st) == 0) t = st.st_mtime;
    }
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_mday;
}

void CreateEmpty(const std::string& path, const std::tm& today) {
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    std::ofstream side(path + ".created", std::ios::trunc);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    side << buf << '\n';
}

std::string FileError(const std::string& what, const std::string& path, int err) {
    return "MJDebug: " + what + " " + path + " failed: " + std::strerror(err);
}

// Under s.lock.
void NoteDropped(LogState& s, const std::string& line) {
    if (s.dropped++ == 0) s.droppedTime = line.substr(0, line.find(']') + 1);  // the line's stamp
}

void Trim(LogState& s) {
    while (s.bytes > s.bound && !s.lines.empty()) {
        NoteDropped(s, s.lines.front());
        s.bytes -= s.lines.front().size();
        s.lines.pop_front();
    }
}

void Append(LogState& s, std::string line) {
    if (line.size() > s.bound) {
        NoteDropped(s, line);
        return;
    }
    s.bytes += line.size();
    s.lines.push_back(std::move(line));
    Trim(s);
}

// Writes all of text; returns the bytes written and sets *err when that is not all.
size_t WriteAll(int fd, const std::string& text, int* err) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

void WriterLoop(LogState& s) {
    std::unique_lock lk(s.lock);
    for (;;) {
        s.wake.wait(lk, [&] { return s.stopWriter || s.flushesDone < s.flushesAsked; });
        if (s.flushesDone == s.flushesAsked) return;  // stopped with nothing asked
        const uint64_t asked = s.flushesAsked;
        std::deque<std::string> batch;
        batch.swap(s.lines);
        s.bytes = 0;
        const size_t dropped = std::exchange(s.dropped, 0);
        std::string droppedTime = std::move(s.droppedTime);
        s.droppedTime.clear();
        const size_t bound = s.bound;
        const int fd = s.fd;
        lk.unlock();

        // Each line is written with a further line end.
        std::string note;
        if (dropped)
            note = droppedTime + "[Warning]" + std::to_string(dropped) + " log lines were dropped: the log buffer of " +
                   std::to_string(bound) + " bytes was full\n\n";
        std::string text = note;
        for (auto& l : batch) {
            text += l;
            text += '\n';
        }
        int err = 0;
        size_t written = WriteAll(fd, text, &err);

        lk.lock();
        std::string report;
        if (written < text.size()) {
            // Back to the front of the buffer, in order, without what the file took.
            if (written < note.size()) {
                written = 0;
                if (!s.dropped) s.droppedTime = droppedTime;
                s.dropped += dropped;
            } else {
                written -= note.size();
            }
            size_t first = 0;
            while (first < batch.size() && written >= batch[first].size() + 1) written -= batch[first++].size() + 1;
            if (first < batch.size()) batch[first].erase(0, std::min(written, batch[first].size()));
            for (size_t i = batch.size(); i-- > first;) {
                s.bytes += batch[i].size();
                s.lines.push_front(std::move(batch[i]));
            }
            Trim(s);
            if (!s.writeFailing) report = FileError("writing", s.logPath, err) + "; the lines wait for the next flush";
            s.writeFailing = true;
        } else {
            s.writeFailing = false;
        }
        if (!report.empty()) {
            // Outside the lock: a log callback may log again.
            lk.unlock();
            engine::Debug::LogError(report);
            lk.lock();
        }
        s.flushesDone = asked;
        s.done.notify_all();
    }
}

void CloseFile(LogState& s) {
    std::lock_guard lk(s.lock);
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

}  // namespace

void LogState::StopWriter() {
    {
        std::lock_guard lk(lock);
        if (!writer.joinable()) return;
        stopWriter = true;
    }
    wake.notify_all();
    writer.join();  // after the flushes asked so far
    std::lock_guard lk(lock);
    stopWriter = false;
}

const char* MJDebug::CategoryName(Category c) {
    switch (c) {
        case Category::Warning: return "Warning";
        case Category::Error: return "Error";
        default: return "Info";
    }
}

std::string MJDebug::GetInfoMsg(std::string_view msg, const engine::Args& args) {
    if (msg.find("{0}") != std::string_view::npos) {
        if (args.empty()) return std::string(msg);
        // The formatted text alone: an argument no item names is not shown.
        return FormatComposite(msg, args);
    }
    if (args.empty()) return std::string(msg);
    return std::string(msg) + engine::JoinArgs(args, ",");
}

void MJDebug::Log(std::string_view msg, const engine::Args& args) {
    if (!IsOutputConsole && !IsOutputFile) return;
    LogLogic(Category::Info, GetInfoMsg(msg, args), nullptr, false);
}

void MJDebug::LogWarning(std::string_view msg, const engine::Args& args) {
    if (!IsOutputConsole && !IsOutputFile) return;
    LogLogic(Category::Warning, GetInfoMsg(msg, args), nullptr, false);
}

void MJDebug::LogError(std::string_view msg, const engine::Args& args) {
    if (!IsOutputConsole && !IsOutputFile) return;
    LogLogic(Category::Error, GetInfoMsg(msg, args), nullptr, false);
}

void MJDebug::LogLogic(Category category, std::string_view msg, const engine::Object* context, bool /*isAsync*/) {
    bool console = IsOutputConsole, file = IsOutputFile;
    if (!console && !file) return;
    Stamp st = NowStamp();
    std::string time = TimeText(st);
    const char* name = CategoryName(category);
    if (console) {
        std::string line = std::string(name) + time + std::string(msg);
        switch (category) {
            case Category::Error: engine::Debug::LogError(line, context); break;
            case Category::Warning: engine::Debug::LogWarning(line, context); break;
            default: engine::Debug::Log(line, context); break;
        }
    }
    if (file) {
        std::string line = time + "[" + name + "]" + std::string(msg) + "\n";
        auto& s = State();
        std::lock_guard lock(s.lock);
        Append(s, std::move(line));
    }
}

bool MJDebug::Init() {
    ResetLog();
    return true;
}

std::string MJDebug::GetPersistentPath() {
    std::string path = engine::Application::persistentDataPath() + "/";
    std::error_code ec;
    fs::create_directories(path, ec);
    engine::Debug::Log("###############GetPersistentPath:" + path);
    return path;
}

void MJDebug::ResetLog() {
    if (!IsOutputFile) return;
    auto& s = State();
    // A second Init must not leave the first file open; the writer finishes with it first.
    s.StopWriter();
    CloseFile(s);
    if (s.logPath.empty()) s.logPath = GetPersistentPath() + "log.txt";
    Stamp today = NowStamp();
    std::error_code ec;
    if (fs::exists(s.logPath, ec)) {
        if (CreationDay(s.logPath) != today.tm.tm_mday) {
            fs::remove(s.logPath, ec);
            CreateEmpty(s.logPath, today.tm);
        }
    } else {
        fs::create_directories(fs::path(s.logPath).parent_path(), ec);
        CreateEmpty(s.logPath, today.tm);
    }
    int fd = ::open(s.logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(FileError("opening", s.logPath, errno));
    std::lock_guard lock(s.lock);
    s.fd = fd;
}

void MJDebug::FlushLog() {
    auto& s = State();
    std::lock_guard lock(s.lock);
    if (s.fd < 0) return;
    if (!s.writer.joinable()) s.writer = std::thread([&s] { WriterLoop(s); });
    ++s.flushesAsked;
    s.wake.notify_one();
}

void MJDebug::WaitForWriter() {
    auto& s = State();
    std::unique_lock lock(s.lock);
    const uint64_t asked = s.flushesAsked;
    s.done.wait(lock, [&] { return s.flushesDone >= asked; });
}

void MJDebug::SetBufferBytes(size_t bytes) {
    auto& s = State();
    std::lock_guard lock(s.lock);
    s.bound = bytes;
    Trim(s);
}

size_t MJDebug::BufferBytes() {
    auto& s = State();
    std::lock_guard lock(s.lock);
    return s.bound;
}

void MJDebug::Destroy() {
    auto& s = State();
    s.StopWriter();
    CloseFile(s);
}

void MJDebug::Assert(bool condition, std::string_view message) {
    if (condition) return;
    engine::Debug::LogError(message);
    engine::Debug::Break();
}

size_t MJDebug::PendingLineCount() {
    auto& s = State();
    std::lock_guard lock(s.lock);
    return s.lines.size();
}

std::string MJDebug::LogPath() { return State().logPath; }

void MJDebug::SetClockForTesting(std::function<std::time_t()> now, std::function<int()> millis) {
    auto& s = State();
    s.now = std::move(now);
    s.millis = std::move(millis);
}

void MJDebug::Reset() {
    auto& s = State();
    s.StopWriter();
    CloseFile(s);
    {
        std::lock_guard lock(s.lock);
        s.lines.clear();
        s.bytes = 0;
        s.dropped = 0;
        s.droppedTime.clear();
        s.bound = kDefaultBufferBytes;
        s.writeFailing = false;
    }
    s.logPath.clear();
    s.now = nullptr;
    s.millis = nullptr;
    IsOutputConsole = false;
    IsOutputFile = true;
}

}  // namespace framework
