/*
 * Takes each line the engine logs, hands those the client logger did not write to that logger, and
 * prints warnings and errors to standard error. Install hooks OnLine into the engine, and OnLine
 * then drops start notices and claimed prefixes before asking the limiter. The limiter, the claims
 * and the installed flag share one state under one mutex, since lines can come from several
 * threads.
 */
#include "apps/client/Console.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "framework/logging/MJDebug.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace client {

namespace {

// Written on every normal start; the log file keeps them.
constexpr std::string_view kStartNotices[] = {"lua InitLuaManager"};

struct ConsoleState {
    std::mutex lock;
    WarningLimiter limiter{Console::kRepeatSeconds};
    bool installed = false;
    // A multiset, so two live claims on the same prefix each hold their own entry.
    std::multiset<std::string> claimed;
};

ConsoleState& State() {
    static ConsoleState s;
    return s;
}

// Set while this thread forwards a line, so a line that LogLogic logs back into OnLine is ignored
// instead of recursing. Other threads' lines still pass.
thread_local bool t_forwarding = false;

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void OnLine(engine::LogType type, const std::string& line, const std::string&) {
    if (t_forwarding) return;
    bool fromLogger = false;
    const std::string_view text = Console::StripLoggerPrefix(line, &fromLogger);
    if (!fromLogger) {
        // Lines of the engine itself join the client logger's lines in the log file.
        const auto category = type == engine::LogType::Error     ? framework::MJDebug::Category::Error
                              : type == engine::LogType::Warning ? framework::MJDebug::Category::Warning
                                                                 : framework::MJDebug::Category::Info;
        t_forwarding = true;
        framework::MJDebug::LogLogic(category, text, nullptr, false);
        t_forwarding = false;
    }
    if (type == engine::LogType::Info) return;
    for (auto notice : kStartNotices)
        if (text == notice) return;
    auto& s = State();
    // Taken only after forwarding: the mutex is not recursive and LogLogic runs outside it.
    std::lock_guard g(s.lock);
    for (const auto& prefix : s.claimed)
        if (text.starts_with(prefix)) return;
    int heldBack = 0;
    // Asked last, so claimed lines and notices neither use up a kind's turn nor count as held
    // back.
    if (!s.limiter.Allow(text, Now(), &heldBack)) return;
    std::string out = "client: warning: " + Console::Shorten(text);
    if (heldBack > 0) out += " (" + std::to_string(heldBack) + " more like it held back)";
    std::fprintf(stderr, "%s\n", out.c_str());
}

void AddCallback() { engine::Debug::AddLogCallback(OnLine); }

}  // namespace

void Console::Install() {
    auto& s = State();
    {
        std::lock_guard g(s.lock);
        if (s.installed) return;
        s.installed = true;
    }
    engine::Debug::SetEchoToStderr(false);
    AddCallback();
    engine::Engine::AddResetHook(AddCallback);  // a reset drops the log callbacks
}

Console::Claim::Claim(std::string prefix) : prefix_(std::move(prefix)) {
    auto& s = State();
    std::lock_guard g(s.lock);
    s.claimed.insert(prefix_);
}

Console::Claim::~Claim() {
    auto& s = State();
    std::lock_guard g(s.lock);
    // Erasing by iterator removes one entry; erasing by value would also end other claims on this
    // prefix.
    s.claimed.erase(s.claimed.find(prefix_));
}

bool Console::Installed() {
    auto& s = State();
    std::lock_guard g(s.lock);
    return s.installed;
}

std::string Console::Shorten(std::string_view text, size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text);
    // The limit counts bytes. With maxChars 300 and a three-byte character starting at byte 299,
    // text[300] is a continuation byte, so the cut moves back to 299.
    size_t cut = maxChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string_view Console::StripLoggerPrefix(std::string_view line, bool* fromLogger) {
    if (fromLogger) *fromLogger = false;
    for (std::string_view name : {"Info", "Warning", "Error"}) {
        // "Name[hh:mm:ss.mmm]"
        constexpr size_t kStamp = 14;
        // The size check keeps the fixed stamp indexes below in range.
        if (!line.starts_with(name) || line.size() < name.size() + kStamp) continue;
        const std::string_view stamp = line.substr(name.size(), kStamp);
        bool ok = stamp.front() == '[' && stamp.back() == ']' && stamp[3] == ':' && stamp[6] == ':' && stamp[9] == '.';
        for (size_t i : {1, 2, 4, 5, 7, 8, 10, 11, 12}) ok = ok && stamp[i] >= '0' && stamp[i] <= '9';
        if (!ok) continue;
        if (fromLogger) *fromLogger = true;
        return line.substr(name.size() + kStamp);
    }
    return line;
}

std::string WarningLimiter::Kind(std::string_view text) {
    // "retry 3" and "retry 4" both give "retry "; without a digit or quote, the first 80 bytes are
    // the kind.
    const size_t end = text.find_first_of("0123456789\"");
    return std::string(text.substr(0, std::min(end, size_t{80})));
}

bool WarningLimiter::Allow(std::string_view text, double now, int* heldBack) {
    *heldBack = 0;
    if (seen_.size() >= kMaxKinds) seen_.clear();  // kinds come from outside text: keep them bounded
    auto [it, fresh] = seen_.try_emplace(Kind(text));
    Seen& seen = it->second;
    // Held lines leave shownAt alone: with a period of 10, one shown at 100 holds those at 103 and
    // 109, and one at 110 shows with heldBack 2.
    if (!fresh && now - seen.shownAt < period_) {
        ++seen.heldBack;
        return false;
    }
    *heldBack = std::exchange(seen.heldBack, 0);
    seen.shownAt = now;
    return true;
}

}  // namespace client
