#include "framework/logging/MJDebug.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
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

struct LogState {
    std::mutex lock;  // guards lines
    std::vector<std::string> lines;
    std::string logPath;
    std::unique_ptr<std::ofstream> writer;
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

}  // namespace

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
        // A log line never loses an argument: one that no item placed follows the text.
        std::vector<bool> used;
        std::string out = FormatComposite(msg, args, &used);
        for (size_t i = 0; i < args.size(); ++i)
            if (!used[i]) out += "," + args[i].ToString();
        return out;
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
        s.lines.push_back(std::move(line));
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
    // A second Init must not leave the first writer open.
    s.writer.reset();
    auto w = std::make_unique<std::ofstream>(s.logPath, std::ios::binary | std::ios::app);
    if (!*w) throw std::runtime_error("MJDebug: cannot open " + s.logPath);
    s.writer = std::move(w);
}

void MJDebug::FlushLog() {
    auto& s = State();
    if (!s.writer) return;
    std::vector<std::string> lines;
    {
        std::lock_guard lock(s.lock);
        lines.swap(s.lines);
    }
    for (auto& l : lines) *s.writer << l << '\n';
    s.writer->flush();
    if (!*s.writer) throw std::runtime_error("MJDebug: writing " + s.logPath + " failed");
}

void MJDebug::Destroy() { State().writer.reset(); }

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
    s.writer.reset();
    {
        std::lock_guard lock(s.lock);
        s.lines.clear();
    }
    s.logPath.clear();
    s.now = nullptr;
    s.millis = nullptr;
    IsOutputConsole = false;
    IsOutputFile = true;
}

}  // namespace framework
