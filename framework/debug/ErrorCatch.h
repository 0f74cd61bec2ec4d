#pragma once
// Error capture for test builds: hooks the engine log (error lines) and the process's
// unhandled exceptions, turns each error into a name, a reason and a cleaned stack trace, drops
// known noise and errors of the fishing game's code, and hands the rest to one receiver.
// Nothing leaves the device. The receiver and the hooks are guarded by a lock: reports come
// from any thread.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "framework/debug/DebugConsole.h"

namespace framework {

class ErrorCatch {
public:
    using ReportFn = std::function<void(const std::string& name, const std::string& message, const std::string& stackTrace)>;
    // The log tag of the crash reporter's own lines, which are never captured.
    static constexpr const char* kCrashReporterTag = "[CrashReporter]";
    // The script-error class of the embedded Lua runtime, whose tracebacks are split per frame.
    static constexpr const char* kLuaErrorClass = "LuaException";
    // The prefix of names made from a log type ("EngineError", "EngineException").
    static constexpr const char* kEngineName = "Engine";
    static const std::vector<std::string> notShows;

    static void set_cbFunReportException(ReportFn fn);
    static void RegisterExceptionHandler();
    static void UnregisterExceptionHandler();
    static bool isInitialized();
    static void ReportExceptionEx(const std::string& name, const std::string& message, const std::string& stackTrace);

    // An engine log line.
    static void _OnLogCallbackHandler(const std::string& condition, const std::string& stackTrace, ConsoleLogType type);
    // An unhandled exception (any std::exception; others are not reported).
    static void _OnUncaughtExceptionHandler(std::exception_ptr e, const std::string& stackTrace = {});

    // The three texts a text error turns into, before the filters: what tests check.
    struct Parsed {
        std::string name, reason, stackTrace;
    };
    static Parsed Parse(ConsoleLogType level, const std::string& name, const std::string& message, const std::string& stackTrace);
    static void _HandleException(ConsoleLogType level, const std::string& name, const std::string& message,
                                 const std::string& stackTrace);
    // Trace lines trimmed and shortened to their asset paths; noise frames dropped.
    static std::string CleanStackTrace(const std::string& stackTrace);
    static void Reset();
};

}  // namespace framework
