#pragma once
// Reading the route, track and grouping texts: splitting and "C"-locale numbers. The tables are
// outside bytes, so every reader here rejects what it cannot read instead of guessing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fishing::tabletext {

// Largest table text read; a bigger one is refused whole.
inline constexpr size_t kMaxTextBytes = 8u << 20;

// Pieces between separators; empty pieces are kept unless skipEmpty.
std::vector<std::string_view> Split(std::string_view text, char separator, bool skipEmpty);
// The text without "\r", split at "\n", with blank lines dropped.
std::vector<std::string_view> Lines(std::string_view text, std::string& storage);
std::string_view Trim(std::string_view s);
bool IsBlank(std::string_view s);
// A finite decimal float ("1", "-2.5", "+3e2", surrounding blanks allowed); none otherwise.
std::optional<float> ParseFloat(std::string_view s);
std::optional<int32_t> ParseInt(std::string_view s);

}  // namespace fishing::tabletext
