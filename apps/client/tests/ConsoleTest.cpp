// What the runner's terminal shows of the log: cut lines, logger prefixes, one line per kind.
#include <gtest/gtest.h>

#include "apps/client/Console.h"

namespace {

using client::Console;
using client::WarningLimiter;

// The limit counts the bytes kept from the text, and the "... (N bytes)" tail comes on top of it.
// With 9 digits, a two-byte character and "xyz" (14 bytes) and a limit of 10, a plain cut would
// leave the character's first byte alone, so the cut steps back to 9. A text of exactly the limit
// is returned unchanged.
TEST(ConsoleTest, ShortenKeepsWholeCharactersAndSaysTheFullSize) {
    struct Case {
        std::string text;
        size_t max;
        std::string shown;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"0123456789abc", 10, "0123456789... (13 bytes)"},
        {"123456789\xc3\xa9xyz", 10, "123456789... (14 bytes)"},  // a two-byte character is not split
        {std::string(31u << 20, 'x'), 300, std::string(300, 'x') + "... (32505856 bytes)"},
    };
    for (const auto& c : cases) {
        // The trace takes 20 bytes at most, or the 31 MiB case would put its whole text in a
        // failure message.
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(Console::Shorten(c.text, c.max), c.shown);
    }
}

TEST(ConsoleTest, StripLoggerPrefixOnlyTakesAWholeStamp) {
    struct Case {
        const char* line;
        const char* text;
        bool fromLogger;
    };
    const Case cases[] = {
        {"Warning[12:00:01.002]socket frame", "socket frame", true},
        {"Error[23:59:59.999]x", "x", true},
        {"Info[00:00:00.000]", "", true},
        {"Warning[12:00:01]socket", "Warning[12:00:01]socket", false},
        {"Warning[ab:00:01.002]x", "Warning[ab:00:01.002]x", false},
        {"lua InitLuaManager", "lua InitLuaManager", false},
        {"Info", "Info", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails in both directions.
        bool from = !c.fromLogger;
        EXPECT_EQ(Console::StripLoggerPrefix(c.line, &from), c.text);
        EXPECT_EQ(from, c.fromLogger);
    }
}

TEST(ConsoleTest, OneLinePerKindWithinThePeriodThenTheCountHeldBack) {
    // The period runs from the last line shown, not the last one seen. Shown at 0, the kind is
    // held at 1 and 5 and shown at 10 with 2 held back; 19.9 is still inside the new period, 20 is
    // not. The steps share this limiter, so their order matters.
    WarningLimiter limiter(10);
    struct Step {
        const char* text;
        double at;
        bool shown;
        int heldBack;
    };
    const Step steps[] = {
        {"socket frame of 8 bytes does not inflate; dropped", 0, true, 0},
        {"socket frame of 12 bytes does not inflate; dropped", 1, false, 0},  // same kind: numbers differ
        {"frame header is not hexadecimal: \"zz!!\"", 2, true, 0},          // another kind
        {"socket frame of 9 bytes does not inflate; dropped", 5, false, 0},
        {"socket frame of 8 bytes does not inflate; dropped", 10, true, 2},
        {"socket frame of 8 bytes does not inflate; dropped", 19.9, false, 0},
        {"socket frame of 8 bytes does not inflate; dropped", 20, true, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.at));
        // No step expects -1, so the limiter has to write the count even for a line it holds back,
        // where it is 0.
        int held = -1;
        EXPECT_EQ(limiter.Allow(s.text, s.at, &held), s.shown);
        EXPECT_EQ(held, s.heldBack);
    }
}

}  // namespace
