#pragma once
// The framework's logger. Two sinks: the engine log (only while IsOutputConsole is on) and the
// daily file <persistent>/log.txt, whose lines are kept in memory until FlushLog hands them to a
// background writer thread (the caller never waits for the disk). Every file line is queued under
// one lock, so the socket threads may log at any time; the formatter never throws, so a message
// carrying JSON braces cannot break a log call.
//
// The waiting lines are bounded (SetBufferBytes, kDefaultBufferBytes at start): beyond the bound
// the oldest lines are dropped, and the next write begins with one line saying how many. Lines a
// write fails to take wait for the next flush; the failure is reported once to the engine log.
#include <atomic>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace engine {
class Object;
}

namespace framework {

class MJDebug {
public:
    enum class Category { Info = 0, Warning = 1, Error = 2 };

    static std::atomic<bool> IsOutputConsole;  // false at start
    static std::atomic<bool> IsOutputFile;     // true at start

    static void Log(std::string_view msg, const engine::Args& args = {});
    static void LogWarning(std::string_view msg, const engine::Args& args = {});
    static void LogError(std::string_view msg, const engine::Args& args = {});
    static void LogFormat(std::string_view msg, const engine::Args& args = {}) { Log(msg, args); }
    static void LogObject(std::string_view msg, const engine::Args& args = {}) { Log(msg, args); }
    static void LogWarningFormat(std::string_view msg, const engine::Args& args = {}) { LogWarning(msg, args); }
    static void LogErrorFormat(std::string_view msg, const engine::Args& args = {}) { LogError(msg, args); }
    static void LogLogic(Category category, std::string_view msg, const engine::Object* context, bool isAsync);

    // "{0}" in msg: msg formatted by composite formatting (an argument no item names is not
    // shown: "v={0}" with 1 and 2 gives "v=1"); otherwise msg followed by the arguments joined
    // with ",".
    static std::string GetInfoMsg(std::string_view msg, const engine::Args& args);

    static constexpr size_t kDefaultBufferBytes = 4u << 20;

    static bool Init();
    static void ResetLog();
    // Asks the writer thread to write the waiting lines; returns at once.
    static void FlushLog();
    // Blocks until the flushes asked so far are written (or failed).
    static void WaitForWriter();
    // Bound of the waiting lines in bytes (the settings key "log.bufferBytes").
    static void SetBufferBytes(size_t bytes);
    static size_t BufferBytes();
    // Closes the log file after the flushes asked so far; the waiting lines stay in memory.
    static void Destroy();
    static std::string GetPersistentPath();
    static void Assert(bool condition, std::string_view message);

    static const char* CategoryName(Category c);
    // Lines waiting for the next flush.
    static size_t PendingLineCount();
    static std::string LogPath();

    // Tests: the local time used for stamps and the daily reset (null: the system clock).
    static void SetClockForTesting(std::function<std::time_t()> now, std::function<int()> millis = nullptr);
    // Back to the start state: writer thread joined, file closed, lines dropped, bound and
    // switches at their defaults.
    static void Reset();
    // Reset, then lines to the engine log only (no file lines): what tests read through a capture.
    static void ResetToConsoleOnly() {
        Reset();
        IsOutputFile = false;
        IsOutputConsole = true;
    }
};

}  // namespace framework
