#pragma once
// The cell conversions of the configuration tables. They read the same on every device locale.
//   int, long  optional sign and decimal digits, white space around; anything else fails
//              (an empty cell, "1.0", a value out of range)
//   float      optional sign, digits with "," accepted as a group separator in the integer
//              part, optional "." fraction and exponent, white space around ("0,5" reads 5)
//   lists      split without trimming; see each function
// A failing conversion throws CellError with the cell in its message.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fishing {

class CellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace cell {

std::optional<int32_t> TryInt(std::string_view s);
std::optional<int64_t> TryLong(std::string_view s);
// With oddGrouping given, it tells whether a "," that does not group three digits was read
// ("0,5"), which usually means a table saved with a comma as its decimal point.
std::optional<float> TryFloat(std::string_view s, bool* oddGrouping = nullptr);

int32_t Int(std::string_view s);
int64_t Long(std::string_view s);
float Float(std::string_view s);
// An int that is not 0 / an int that is exactly 1.
bool FlagNotZero(std::string_view s);
bool FlagOne(std::string_view s);
// The int, or 0 when the text is not one.
int32_t LenientInt(std::string_view s);

// Every piece between separators, empty pieces kept.
std::vector<std::string_view> Split(std::string_view s, char separator);

// Every piece at "," converted as an int: an empty cell or piece fails.
std::vector<int32_t> IntList(std::string_view s);
// Every piece at "," converted leniently: an empty cell gives [0].
std::vector<int32_t> LenientIntList(std::string_view s);
// The pieces at ";" that are not empty, each an int: an empty cell gives [].
std::vector<int32_t> IntListSemicolon(std::string_view s);
// The pieces at ",", empty ones kept.
std::vector<std::string> TextList(std::string_view s);
// Every two-character backslash-n replaced by a line feed.
std::string UnescapeNewlines(std::string_view s);

}  // namespace cell
}  // namespace fishing
