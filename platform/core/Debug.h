#pragma once
// The engine log. Every logger of the client ends here. Lines go to standard error; tests open a
// Debug::Capture to read them instead. Log callbacks (the error capture hooks one) are called
// for every line, from whatever thread logged it, so callbacks must be thread-safe.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogType { Info, Warning, Error };

struct LogEntry {
    LogType type;
    std::string text;
};

class Debug {
public:
    using LogCallback = std::function<void(LogType, const std::string& text, const std::string& stackTrace)>;

    static void Log(std::string_view text, const Object* context = nullptr);
    static void LogWarning(std::string_view text, const Object* context = nullptr);
    static void LogError(std::string_view text, const Object* context = nullptr);
    static void Write(LogType type, std::string_view text, const Object* context = nullptr);

    // Engine's "log message received" hook. Returns an id for RemoveLogCallback.
    static int AddLogCallback(LogCallback cb);
    static void RemoveLogCallback(int id);

    // Debugger break; a no-op unless a handler is installed (tests install one to count breaks).
    static void Break();
    static void SetBreakHandler(std::function<void()> handler);

    // Whether lines are echoed to standard error while no capture is open (default true).
    static void SetEchoToStderr(bool on);

    // Collects every line logged while it is alive; lines are not echoed to stderr meanwhile.
    // Captures nest: the innermost one receives the lines.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<LogEntry> Entries() const;
        std::vector<std::string> Lines(LogType type) const;
        bool Contains(std::string_view fragment) const;
        bool Contains(LogType type, std::string_view fragment) const;
        size_t Count(LogType type) const;
        void Clear();

    private:
        friend class Debug;
        Capture* previous_ = nullptr;
        std::vector<LogEntry> entries_;
    };

    // Removes callbacks, captures' routing and the break handler (engine reset).
    static void Reset();
};

}  // namespace engine
