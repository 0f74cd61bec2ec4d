/*
 * Collects log lines into a bounded, coloured text buffer that the panel polls. The engine's log
 * callback, added by Init, passes each line to Log, which stamps, wraps and stores it, then drops
 * old entries. All state sits in one State guarded by its mutex, which is not recursive, so a
 * function holding it must not call another that locks. Log ignores input until Init turns isLog
 * on, and Reset turns it off again.
 */
#include "framework/debug/DebugConsole.h"

#include <ctime>
#include <deque>
#include <mutex>

#include "framework/debug/DebugPanelBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Screen.h"

namespace framework {

// Indexed by the value of ConsoleLogType, so the order here must follow the enum.
const std::array<const char*, 5> DebugConsole::colors{"#FF0000", "#FFA500", "#FFD700", "#FFFFFF", "#800080"};

namespace {

// Remembers the line count with the text, so eviction subtracts exactly what Log added.
struct Entry {
    std::string text;
    int lines;
};

// chars is the sum of all entry text sizes in bytes, colour tags included; lineHeight is the sum
// of their line counts, not pixels. Whoever changes entries must update both under mu.
struct State {
    std::mutex mu;
    bool isLog = false;
    std::deque<Entry> entries;
    size_t chars = 0;
    int lineHeight = 0;
    int perChar = 50;
    bool openLogSwitch = false;
    int logCallback = 0;
};

// The State is never deleted, so a thread that logs during exit still finds a live mutex. The
// static initialiser also makes the reset hook register only once.
State& state() {
    static State* s = [] {
        auto* st = new State;
        engine::Engine::AddResetHook([] { DebugConsole::Reset(); });
        return st;
    }();
    return *s;
}

// Turns UTF-8 into code points so that wrapping never splits a character. The lead byte gives the
// length: E4 B8 8A has E4 >> 4 == 14, so three bytes, and 4, 38 and 0A (hex) combine to U+4E0A.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string is taken byte by byte, which keeps the loop
        // below inside s.
        if (i + size_t(len) > s.size()) len = 1;
        char32_t cp = len == 1 ? b : char32_t(b & (0x7F >> len));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000) out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F)),
                out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Clock() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills a local buffer, since log lines come from several threads and localtime
    // shares one.
    localtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%I:%M:%S", &tm);
    return b;
}

// Works on its arguments alone and takes no lock, so it can run with or without mu held.
int CountLineLocked(const std::string& s, std::string& os, int per) {
    if (s.empty()) {
        os = s;
        return 0;
    }
    std::u32string t = Decode(s);
    if (per <= 0) per = 1;
    // 120 characters at 50 per line give 120 / 50 + 1 = 3 lines, with breaks inserted at 50 and
    // 100.
    const int n = int(t.size()) / per + 1;
    for (int k = 1; k < n; ++k) {
        const size_t at = size_t(k) * size_t(per);
        if (at <= t.size()) t.insert(t.begin() + std::ptrdiff_t(at), U'\n');
    }
    os = Encode(t);
    return n;
}

}  // namespace

void DebugConsole::Init() {
    if (engine::FindObjectOfType<DebugPanelBehaviour>(true)) return;
    // Must come before the lock below, because Clear takes the same mutex.
    Clear();
    engine::GameObject* go = engine::GameObject::Create("Debug Console");
    go->AddComponent<DebugPanelBehaviour>();
    engine::DontDestroyOnLoad(go);
    State& s = state();
    std::lock_guard lock(s.mu);
    s.perChar = std::max(1, engine::Screen::width() / 9);
    s.isLog = true;
    // A non-zero id means the callback is already in place; a second one would enter every line
    // twice.
    if (s.logCallback == 0)
        s.logCallback = engine::Debug::AddLogCallback([](engine::LogType t, const std::string& text, const std::string&) {
            // Engine types other than Error and Warning are entered as Log.
            const ConsoleLogType type = t == engine::LogType::Error     ? ConsoleLogType::Error
                                        : t == engine::LogType::Warning ? ConsoleLogType::Warning
                                                                        : ConsoleLogType::Log;
            DebugConsole::Log(&text, type);
        });
}

void DebugConsole::Clear() {
    State& s = state();
    std::lock_guard lock(s.mu);
    s.entries.clear();
    s.chars = 0;
    s.lineHeight = 0;
}

void DebugConsole::Log(const std::string* message, ConsoleLogType type) {
    State& s = state();
    std::lock_guard lock(s.mu);
    if (!s.isLog) return;
    s.openLogSwitch = true;
    const std::string entry = "[" + Clock() + "] " + (message ? *message : std::string("null"));
    std::string wrapped;
    int lines = 0;
    // Existing line breaks are kept by wrapping each part on its own. Empty parts are dropped:
    // "a\n\nb" with short parts counts two lines, not three.
    if (entry.find('\n') != std::string::npos) {
        size_t start = 0;
        while (start <= entry.size()) {
            size_t end = entry.find('\n', start);
            if (end == std::string::npos) end = entry.size();
            if (end > start) {
                std::string part;
                lines += CountLineLocked(entry.substr(start, end - start), part, s.perChar);
                wrapped += part + "\n";
            }
            start = end + 1;
        }
    } else {
        lines = CountLineLocked(entry, wrapped, s.perChar);
        wrapped += "\n";
    }
    // Keeps an out-of-range type from indexing past colors.
    const int t = std::clamp(int(type), 0, 4);
    std::string text = std::string("<color=") + colors[size_t(t)] + ">" + wrapped + "</color>";
    // The size must be read before text is moved into the deque.
    s.chars += text.size();
    s.lineHeight += lines;
    s.entries.push_back({std::move(text), lines});
    // The oldest entries leave once the buffer is over its bound (the newest always stays).
    while (s.chars > kMaxChars && s.entries.size() > 1) {
        s.chars -= s.entries.front().text.size();
        s.lineHeight -= s.entries.front().lines;
        s.entries.pop_front();
    }
}

int DebugConsole::CountLine(const std::string& s, std::string& os) { return CountLineLocked(s, os, perCharCountInLine()); }

// Reading clears the flag, so one new batch of lines triggers one scroll to the end.
bool DebugConsole::LogSwitch() {
    State& s = state();
    std::lock_guard lock(s.mu);
    if (!s.openLogSwitch) return false;
    s.openLogSwitch = false;
    return true;
}

bool DebugConsole::isLog() {
    std::lock_guard lock(state().mu);
    return state().isLog;
}

std::string DebugConsole::ConsoleLogInfo() {
    State& s = state();
    std::lock_guard lock(s.mu);
    std::string out;
    out.reserve(s.chars);
    for (const auto& e : s.entries) out += e.text;
    return out;
}

int DebugConsole::lineHeight() {
    std::lock_guard lock(state().mu);
    return state().lineHeight;
}

int DebugConsole::perCharCountInLine() {
    std::lock_guard lock(state().mu);
    return state().perChar;
}

void DebugConsole::set_perCharCountInLine(int n) {
    std::lock_guard lock(state().mu);
    state().perChar = std::max(1, n);
}

void DebugConsole::Reset() {
    State& s = state();
    int cb = 0;
    {
        std::lock_guard lock(s.mu);
        s.isLog = false;
        s.entries.clear();
        s.chars = 0;
        s.lineHeight = 0;
        s.perChar = 50;
        s.openLogSwitch = false;
        cb = s.logCallback;
        s.logCallback = 0;
    }
    // Removed after mu is released, since the callback itself locks mu through Log.
    if (cb) engine::Debug::RemoveLogCallback(cb);
}

}  // namespace framework
