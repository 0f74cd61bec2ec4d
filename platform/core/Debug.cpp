/*
 * Routes each log line through one mutex-guarded state shared by all threads. Write stores the
 * line in the innermost open Capture or, failing that, echoes it to stderr if enabled, and then
 * hands it to the callbacks in either case. Captures form a chain through previous_, and their
 * readers take the same mutex because other threads may be appending. The mutex is not recursive,
 * so user code is called only after it is released.
 */
#include "platform/core/Debug.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct DebugState {
    std::mutex mutex;
    Debug::Capture* capture = nullptr;
    std::vector<std::pair<int, Debug::LogCallback>> callbacks;
    int nextId = 1;
    std::function<void()> breakHandler;
    bool echo = true;
};

DebugState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static DebugState s;
    return s;
}

const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Warning: return "[warning] ";
        case LogType::Error: return "[error] ";
        default: return "[info] ";
    }
}

}  // namespace

void Debug::Log(std::string_view text, const Object* context) { Write(LogType::Info, text, context); }
void Debug::LogWarning(std::string_view text, const Object* context) { Write(LogType::Warning, text, context); }
void Debug::LogError(std::string_view text, const Object* context) { Write(LogType::Error, text, context); }

void Debug::Write(LogType type, std::string_view text, const Object*) {
    std::vector<LogCallback> callbacks;
    // The view need not end in a null character, which the %s below requires; the copy does.
    std::string line(text);
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.capture) {
            s.capture->entries_.push_back({type, line});
        } else if (s.echo) {
            std::fprintf(stderr, "%s%s\n", Prefix(type), line.c_str());
        }
        callbacks.reserve(s.callbacks.size());
        // Copied, so callbacks may add or remove callbacks while the line is delivered. One
        // removed meanwhile can still receive this line.
        for (auto& [id, cb] : s.callbacks) callbacks.push_back(cb);
    }
    // Outside the lock: a callback may log again.
    for (auto& cb : callbacks) cb(type, line, std::string());
}

int Debug::AddLogCallback(LogCallback cb) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.callbacks.emplace_back(id, std::move(cb));
    return id;
}

void Debug::RemoveLogCallback(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown or already removed id matches nothing and is ignored.
    std::erase_if(s.callbacks, [id](auto& p) { return p.first == id; });
}

void Debug::Break() {
    std::function<void()> handler;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Run from a copy outside the lock, so the handler may log or replace itself without
        // deadlocking.
        handler = s.breakHandler;
    }
    if (handler) handler();
}

void Debug::SetBreakHandler(std::function<void()> handler) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.breakHandler = std::move(handler);
}

void Debug::SetEchoToStderr(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

void Debug::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // nextId is left running, so an id from before the reset cannot remove a callback added after
    // it.
    s.callbacks.clear();
    s.breakHandler = nullptr;
}

Debug::Capture::Capture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    previous_ = s.capture;
    s.capture = this;
}

Debug::Capture::~Capture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Captures must close in the reverse order of opening: previous_ has to be still alive when it
    // becomes the target again.
    if (s.capture == this) s.capture = previous_;
}

std::vector<LogEntry> Debug::Capture::Entries() const {
    std::lock_guard lock(State().mutex);
    // Returns a copy made under the lock, so the caller can read it while logging goes on.
    return entries_;
}

std::vector<std::string> Debug::Capture::Lines(LogType type) const {
    std::lock_guard lock(State().mutex);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.type == type) out.push_back(e.text);
    return out;
}

bool Debug::Capture::Contains(std::string_view fragment) const {
    std::lock_guard lock(State().mutex);
    for (auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Debug::Capture::Contains(LogType type, std::string_view fragment) const {
    std::lock_guard lock(State().mutex);
    for (auto& e : entries_)
        if (e.type == type && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t Debug::Capture::Count(LogType type) const {
    std::lock_guard lock(State().mutex);
    size_t n = 0;
    for (auto& e : entries_) n += e.type == type;
    return n;
}

void Debug::Capture::Clear() {
    std::lock_guard lock(State().mutex);
    entries_.clear();
}

}  // namespace engine
