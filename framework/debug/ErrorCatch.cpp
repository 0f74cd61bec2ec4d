/*
 * Funnels two sources of errors into one reporting path. Log lines pass through
 * _OnLogCallbackHandler, _HandleException and Parse, which works out a type, reason and trace from
 * plain text; uncaught exceptions go from the terminate handler to ReportParsed directly, because
 * their type can be read from the object. ReportParsed cleans the trace, logs the result and calls
 * ReportExceptionEx, which filters it and invokes the receiver. The hooks, flags and receiver live
 * in one State behind a non-recursive mutex, so the lock is released before calling anything that
 * takes it again.
 */
#include "framework/debug/ErrorCatch.h"

#include <algorithm>
#include <cxxabi.h>
#include <mutex>
#include <regex>
#include <typeinfo>

#include "framework/logging/CompositeFormat.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace framework {

// Case-sensitive substrings looked up in the message. A match keeps the error from the receiver,
// but ReportParsed has already logged it by then.
const std::vector<std::string> ErrorCatch::notShows{"GLSL link error: The number of vertex shader storage blocks",
                                                    "Material doesn't have a texture property '_MainTex'",
                                                    "loader error: Assets/AssetsMJ/ABRes/Nopacks/netNopick"};

namespace {

struct State {
    std::mutex mu;
    ErrorCatch::ReportFn receiver;
    // Stays true after UnregisterExceptionHandler; only Reset clears it. installed is the flag
    // that says whether capture is active now.
    bool initialized = false;
    bool installed = false;
    // Zero means no callback is held.
    int logCallback = 0;
    std::terminate_handler previousTerminate = nullptr;
};

// The State is never freed, so a log line or a terminate during process exit still finds a live
// mutex. The reset hook is added once, with the first use.
State& state() {
    static State* s = [] {
        auto* st = new State;
        engine::Engine::AddResetHook([] { ErrorCatch::Reset(); });
        return st;
    }();
    return *s;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so the loop would not end.
    if (from.empty()) return s;
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

const char* TypeName(ConsoleLogType t) {
    switch (t) {
        case ConsoleLogType::Error: return "Error";
        case ConsoleLogType::Assert: return "Assert";
        case ConsoleLogType::Warning: return "Warning";
        case ConsoleLogType::Log: return "Log";
        case ConsoleLogType::Exception: return "Exception";
    }
    return "Error";
}

void ReportParsed(const std::string& name, const std::string& reason, std::string stack) {
    if (name.empty()) return;
    if (stack.empty()) {
        stack = "Empty";  // no current trace to fall back on
    } else {
        stack = ErrorCatch::CleanStackTrace(stack);
    }
    // Logged at plain Log level, which _OnLogCallbackHandler drops, so a report does not set off
    // another one.
    engine::Debug::Log(FormatComposite("ReportException: {0} {1}\n*********\n{2}\n*********",
                                       {engine::Value(name), engine::Value(reason), engine::Value(stack)}));
    ErrorCatch::ReportExceptionEx(name, reason, stack);
}

void OnTerminate() {
    std::terminate_handler previous = nullptr;
    {
        // Copied in its own scope because _OnUncaughtExceptionHandler locks the same mutex.
        std::lock_guard lock(state().mu);
        previous = state().previousTerminate;
    }
    // current_exception is null when terminate was called with no exception in flight; then there
    // is nothing to report.
    if (auto e = std::current_exception()) ErrorCatch::_OnUncaughtExceptionHandler(e);
    if (previous) previous();
    // Reached when there was no earlier handler or it returned; a terminate handler must not
    // return.
    std::abort();
}

}  // namespace

void ErrorCatch::set_cbFunReportException(ReportFn fn) {
    std::lock_guard lock(state().mu);
    state().receiver = std::move(fn);
}

bool ErrorCatch::isInitialized() {
    std::lock_guard lock(state().mu);
    return state().initialized;
}

void ErrorCatch::RegisterExceptionHandler() {
    State& s = state();
    {
        std::lock_guard lock(s.mu);
        if (s.initialized) return;
        s.initialized = true;
        s.installed = true;
        s.previousTerminate = std::set_terminate(OnTerminate);
    }
    // Added outside the lock, since the callback itself takes it. Log types other than Error and
    // Warning become Log here and are dropped later, so only Error lines get through from this
    // hook.
    const int id = engine::Debug::AddLogCallback([](engine::LogType t, const std::string& text, const std::string& trace) {
        const ConsoleLogType type = t == engine::LogType::Error     ? ConsoleLogType::Error
                                    : t == engine::LogType::Warning ? ConsoleLogType::Warning
                                                                    : ConsoleLogType::Log;
        _OnLogCallbackHandler(text, trace, type);
    });
    std::lock_guard lock(s.mu);
    s.logCallback = id;
}

// Can be called repeatedly: the second time installed is false and the id is 0, so neither hook is
// touched. The receiver is cleared as well and has to be set again.
void ErrorCatch::UnregisterExceptionHandler() {
    State& s = state();
    int id = 0;
    {
        std::lock_guard lock(s.mu);
        s.receiver = nullptr;
        if (s.installed) std::set_terminate(s.previousTerminate);
        s.installed = false;
        id = s.logCallback;
        s.logCallback = 0;
    }
    if (id) engine::Debug::RemoveLogCallback(id);
}

void ErrorCatch::_OnLogCallbackHandler(const std::string& condition, const std::string& stackTrace, ConsoleLogType type) {
    {
        std::lock_guard lock(state().mu);
        if (!state().installed) return;
    }
    if (!condition.empty() && condition.find(kCrashReporterTag) != std::string::npos) return;
    if (type != ConsoleLogType::Error && type != ConsoleLogType::Assert && type != ConsoleLogType::Exception) return;
    // The empty name makes Parse take one from the text or the level.
    _HandleException(type, {}, condition, stackTrace);
}

void ErrorCatch::_OnUncaughtExceptionHandler(std::exception_ptr e, const std::string& stackTrace) {
    if (!e) return;
    {
        std::lock_guard lock(state().mu);
        if (!state().installed) return;
    }
    try {
        // Rethrowing is the only standard way to reach the object behind an exception_ptr; typeid
        // on the caught reference then gives its dynamic type.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        // Any exception class, derived ones included, is reported.
        int status = 0;
        char* dem = abi::__cxa_demangle(typeid(ex).name(), nullptr, nullptr, &status);
        std::string name = status == 0 && dem ? dem : typeid(ex).name();
        // The demangled text is allocated with malloc, so it needs free; a null pointer is fine
        // here.
        std::free(dem);
        // Keeps the part after the last scope, so std::runtime_error is reported as runtime_error.
        if (auto p = name.rfind("::"); p != std::string::npos) name = name.substr(p + 2);
        ReportParsed(name, ex.what(), stackTrace);
    } catch (...) {
        // Not an exception object this client can read.
    }
}

// Fills in what the text reveals and falls back for the rest: text that fits no pattern keeps the
// whole message as reason and the given trace unchanged.
ErrorCatch::Parsed ErrorCatch::Parse(ConsoleLogType level, const std::string& name, const std::string& message,
                                     const std::string& stackTrace) {
    Parsed out;
    out.stackTrace = stackTrace;
    std::string parsedType, parsedText;
    if (!message.empty()) {
        try {
            std::smatch m;
            // The [\s\S] class also matches line breaks, so the second group takes the whole
            // remaining text. "FooException: bad index" gives type FooException and text "bad
            // index".
            static const std::regex exceptionLine(R"(^(\S+):\s*([\s\S]*))");
            static const std::regex unhandled(R"(^Unhandled\s+Exception:\s*(\S+):\s*([\s\S]*))");
            if (level == ConsoleLogType::Exception && message.find("Exception") != std::string::npos) {
                if (std::regex_search(message, m, exceptionLine)) {
                    parsedType = Trim(m[1].str());
                    parsedText = Trim(m[2].str());
                }
            } else if (level == ConsoleLogType::Error && message.rfind("Unhandled Exception:", 0) == 0) {
                if (std::regex_search(message, m, unhandled)) {
                    parsedType = Trim(m[1].str());
                    // Drops the namespace: System.FormatException becomes FormatException. The Lua
                    // comparison below relies on this short form.
                    if (auto dot = parsedType.rfind('.'); dot != std::string::npos && dot > 0) parsedType = parsedType.substr(dot + 1);
                    const std::string detail = Trim(m[2].str());
                    // The frames follow the text on the same line. "bad at A.F () at B.G ()" gives
                    // the reason "bad" and the frames "A.F ()" and "B.G ()", one per line,
                    // appended below the given trace.
                    const auto at = detail.find(" at ");
                    if (at != std::string::npos && at > 0) {
                        parsedText = detail.substr(0, at);
                        std::string rest = detail.substr(at + 3);
                        rest = ReplaceAll(rest, " at ", "\n");
                        rest = ReplaceAll(rest, "in <filename unknown>:0", "");
                        rest = ReplaceAll(rest, "[0x00000]", "");
                        out.stackTrace = FormatComposite("{0}\n{1}", {engine::Value(out.stackTrace), engine::Value(Trim(rest))});
                    } else {
                        parsedText = detail;
                    }
                    const auto tb = detail.find("stack traceback:");
                    // Runs after the split above and replaces its reason with everything before
                    // the traceback marker. The marker is 16 characters long, hence tb + 16; each
                    // " [" then starts a new line, which puts every bracketed frame on its own.
                    if (parsedType == kLuaErrorClass && detail.find(".lua") != std::string::npos && tb != std::string::npos && tb > 0) {
                        parsedText = detail.substr(0, tb);
                        std::string frames = detail.size() > tb + 16 ? detail.substr(tb + 16) : std::string();
                        frames = Trim(ReplaceAll(frames, " [", " \n["));
                        out.stackTrace = FormatComposite("{0}\n{1}", {engine::Value(out.stackTrace), engine::Value(frames)});
                    }
                }
            }
        } catch (const std::exception&) {
            // What was parsed so far stands.
        }
    }
    out.reason = parsedText.empty() ? message : parsedText;
    // A name from the caller wins, then the parsed type, then one made from the level, such as
    // EngineError.
    out.name = !name.empty() ? name : !parsedType.empty() ? parsedType : std::string(kEngineName) + TypeName(level);
    return out;
}

void ErrorCatch::_HandleException(ConsoleLogType level, const std::string& name, const std::string& message,
                                  const std::string& stackTrace) {
    {
        std::lock_guard lock(state().mu);
        if (!state().installed) return;
    }
    if (level == ConsoleLogType::Log) return;
    const Parsed p = Parse(level, name, message, stackTrace);
    ReportParsed(p.name, p.reason, p.stackTrace);
}

// Empty input gives an empty result; each kept line ends with a line break.
std::string ErrorCatch::CleanStackTrace(const std::string& stackTrace) {
    std::string out;
    size_t start = 0;
    // With no further line break, end is the text's size and start moves one past it, which ends
    // the loop after the last line.
    while (start <= stackTrace.size()) {
        size_t end = stackTrace.find('\n', start);
        if (end == std::string::npos) end = stackTrace.size();
        const std::string line = Trim(stackTrace.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.rfind("System.Collections.Generic.", 0) == 0 || line.find("CrashReporter") != std::string::npos ||
            line.find(".ctor") != std::string::npos)
            continue;
        // Lowercasing byte by byte keeps the length, so positions found in the copy are valid in
        // the original line.
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const auto a = lower.find("(at"), b = lower.find("/assets/");
        if (a == std::string::npos || b == std::string::npos || a == 0 || b == 0) {
            out += ReplaceAll(line, ":", ".");
        } else {
            // Cuts the path before the assets folder: "Foo:Bar () (at C:/p/Assets/Foo.cs:12)"
            // becomes "Foo.Bar () (at /Assets/Foo.cs:12)". Colons change only in the part before
            // the path, so the line number keeps its own.
            out += ReplaceAll(line.substr(0, a), ":", ".") + "(at " + line.substr(b);
        }
        out += "\n";
    }
    return out;
}

void ErrorCatch::ReportExceptionEx(const std::string& name, const std::string& message, const std::string& stackTrace) {
    ReportFn receiver;
    {
        std::lock_guard lock(state().mu);
        // Copied so that the receiver runs unlocked and may call back into this class. A report
        // already past this point can still reach a receiver that has just been cleared.
        receiver = state().receiver;
    }
    if (!receiver) return;
    for (const auto& n : notShows)
        if (!message.empty() && message.find(n) != std::string::npos) return;
    if (stackTrace.find("Fish.") != std::string::npos) return;  // errors of the fishing game's code
    receiver(name, message, stackTrace);
}

void ErrorCatch::Reset() {
    // Called before locking because it takes the same mutex. Clearing initialized afterwards lets
    // RegisterExceptionHandler install the hooks again.
    UnregisterExceptionHandler();
    std::lock_guard lock(state().mu);
    state().initialized = false;
}

}  // namespace framework
