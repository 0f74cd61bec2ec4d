/*
 * Reads a Markdown table of permitted endings into rows and finds the row that accounts for a
 * finished run. Builtin hands the embedded text to Parse, which fills rows_, and Match then
 * searches those rows without changing them. Row order matters, because the first fitting row
 * names the end.
 */
#include "apps/client/ChaosEnds.h"

#include <algorithm>
#include <sstream>

namespace client {

// ChaosEnds.md, embedded at build time (ChaosEndsTable.cpp is generated from it).
extern const char kChaosEndsTable[];
extern const unsigned long kChaosEndsTable_size;

namespace {

std::string Trim(std::string s) {
    // Backticks go along with blanks, so a cell written as code compares equal to the plain word.
    const auto b = s.find_first_not_of(" \t`");
    const auto e = s.find_last_not_of(" \t`");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> out;
    // A cell needs a pipe on both sides: "| a | b |" gives two, and text after the last pipe is
    // dropped.
    size_t at = line.find('|');
    while (at != std::string::npos) {
        const size_t next = line.find('|', at + 1);
        if (next == std::string::npos) break;
        out.push_back(Trim(line.substr(at + 1, next - at - 1)));
        at = next;
    }
    return out;
}

}  // namespace

std::optional<ChaosEnds> ChaosEnds::Parse(const std::string& markdown, std::string* error) {
    ChaosEnds ends;
    std::istringstream in(markdown);
    std::string line;
    bool inTable = false;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto cells = Cells(line);
        if (!inTable) {
            // The first three titles must match exactly, while the fourth column may have any
            // title.
            inTable = cells.size() >= 4 && cells[0] == "fault" && cells[1] == "end" && cells[2] == "exit";
            continue;
        }
        // The first line with fewer than four cells ends the table, so later tables in the text
        // are not read.
        if (cells.size() < 4) break;
        if (cells[0].find_first_not_of("-: ") == std::string::npos) continue;  // the rule under the header
        ChaosEnd e{cells[0], cells[1], 0, cells[3]};
        // "killed" becomes kKilled, which lies outside the codes 0 to 2 and so cannot collide with
        // a real exit. A cell such as "12" or "3" fails the whole parse.
        if (cells[2] == "killed") {
            e.exit = kKilled;
        } else if (cells[2].size() == 1 && cells[2][0] >= '0' && cells[2][0] <= '2') {
            e.exit = cells[2][0] - '0';
        } else {
            if (error) *error = "line " + std::to_string(lineNo) + ": exit wants 0, 1, 2 or killed, got \"" + cells[2] + "\"";
            return std::nullopt;
        }
        ends.rows_.push_back(std::move(e));
    }
    if (ends.rows_.empty()) {
        if (error) *error = "no table of ends (\"| fault | end | exit | output holds |\")";
        return std::nullopt;
    }
    return ends;
}

std::string_view ChaosEnds::BuiltinText() { return {kChaosEndsTable, kChaosEndsTable_size}; }

std::optional<ChaosEnds> ChaosEnds::Builtin(std::string* error) {
    auto ends = Parse(std::string(BuiltinText()), error);
    if (!ends && error) *error = "the built-in table of ends (ChaosEnds.md): " + *error;
    return ends;
}

std::optional<ChaosEnd> ChaosEnds::Match(const std::vector<std::string>& faults, int exit, const std::string& output) const {
    for (const auto& row : rows_) {
        const bool stated = row.fault == "none" || std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            if (row.fault == f) return true;
            // For "hall:*" the star is dropped and "hall:" compared as a prefix, so "hall:refuse"
            // fits and plain "hall" does not.
            return row.fault.size() > 2 && row.fault.compare(row.fault.size() - 2, 2, ":*") == 0 &&
                   f.rfind(row.fault.substr(0, row.fault.size() - 1), 0) == 0;
        });
        if (stated && row.exit == exit && output.find(row.holds) != std::string::npos) return row;
    }
    return std::nullopt;
}

}  // namespace client
