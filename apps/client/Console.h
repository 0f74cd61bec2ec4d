#pragma once
// What the runner's terminal shows of the client's log. Every line still goes to the log file
// (<data>/log.txt); the terminal shows warnings and errors only, each kind at most once per
// kRepeatSeconds (the next one says how many were held back), cut to kMaxChars characters, and
// none of the notices every normal start writes. Installed once by the runner; it reinstalls
// itself after each engine reset.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace client {

class Console {
public:
    static constexpr size_t kMaxChars = 300;
    static constexpr double kRepeatSeconds = 10;

    static void Install();
    static bool Installed();

    // While it lives, log lines starting with the prefix stay off the terminal: the road that
    // holds it reports what they say itself, once.
    class Claim {
    public:
        explicit Claim(std::string prefix);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

    private:
        std::string prefix_;
    };
    // The text cut to kMaxChars characters, followed by its full size when it was cut.
    static std::string Shorten(std::string_view text, size_t maxChars = kMaxChars);
    // The message of a client logger line without its category and time stamp ("Warning[12:00:01.002]").
    static std::string_view StripLoggerPrefix(std::string_view line, bool* fromLogger = nullptr);
};

// One line per kind of warning within a period: the kind is the text up to its first digit or
// quote, so lines that differ only by a number or a quoted value count as one.
class WarningLimiter {
public:
    explicit WarningLimiter(double periodSeconds) : period_(periodSeconds) {}
    // True when a line of this text may show at time now (seconds); heldBack is how many of its
    // kind were not shown since the last one that was.
    bool Allow(std::string_view text, double now, int* heldBack);
    static std::string Kind(std::string_view text);

private:
    static constexpr size_t kMaxKinds = 1000;
    struct Seen {
        double shownAt = 0;
        int heldBack = 0;
    };
    double period_;
    std::map<std::string, Seen> seen_;
};

}  // namespace client
