#pragma once
// The ends a road may reach under each fault, read from the table in apps/client/ChaosEnds.md:
// an end no row states fails the run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client {

struct ChaosEnd {
    std::string fault;  // a fault kind, "hall:*" for any of a stand-in's, "none" for any run
    std::string end;    // what the runner states: "completed", "login failed", ...
    int exit = 0;       // the runner's exit code; kKilled for the injected kill
    std::string holds;  // a text the run's output holds ("" for any)
};

class ChaosEnds {
public:
    static constexpr int kKilled = -9;

    // Rows of the first table whose header starts "| fault | end | exit |"; *error on none.
    static std::optional<ChaosEnds> Parse(const std::string& markdown, std::string* error);
    // The table of apps/client/ChaosEnds.md, built into the program.
    static std::optional<ChaosEnds> Builtin(std::string* error);
    static std::string_view BuiltinText();

    // The first row, for "none" or one of the run's faults, that states this exit and output.
    std::optional<ChaosEnd> Match(const std::vector<std::string>& faults, int exit, const std::string& output) const;
    const std::vector<ChaosEnd>& rows() const { return rows_; }

private:
    std::vector<ChaosEnd> rows_;
};

}  // namespace client
