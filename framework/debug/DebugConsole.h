#pragma once
// The text the debug panel's log viewer shows: each entry "[hh:mm:ss] text" (12-hour clock),
// wrapped by character count and coloured by log type. While the console is on (Init), the
// engine log feeds it. The buffer keeps the newest entries up to kMaxChars characters, since the
// viewer lays the whole of it out on every pass. Thread-safe: log lines come from any thread.
#include <array>
#include <string>

namespace framework {

enum class ConsoleLogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class DebugConsole {
public:
    static constexpr size_t kMaxChars = 64 * 1024;
    static const std::array<const char*, 5> colors;

    // Creates the "Debug Console" overlay once, sets the wrap width from the screen and
    // starts taking the engine log.
    static void Init();
    static void Clear();
    static void Log(const std::string* message, ConsoleLogType type);
    static void Log(const std::string& message, ConsoleLogType type) { Log(&message, type); }
    // Breaks s every perCharCountInLine characters; answers the number of display lines.
    static int CountLine(const std::string& s, std::string& os);
    static bool LogSwitch();

    static bool isLog();
    static std::string ConsoleLogInfo();
    static int lineHeight();
    static int perCharCountInLine();
    static void set_perCharCountInLine(int n);
    // Back to the start state (engine reset).
    static void Reset();
};

}  // namespace framework
