#include "fishing/battle/routes/TableText.h"

#include <charconv>
#include <cmath>

namespace fishing::tabletext {

std::vector<std::string_view> Split(std::string_view text, char separator, bool skipEmpty) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!skipEmpty || !piece.empty()) out.push_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::vector<std::string_view> Lines(std::string_view text, std::string& storage) {
    storage.clear();
    storage.reserve(text.size());
    for (char c : text)
        if (c != '\r') storage.push_back(c);
    std::vector<std::string_view> out;
    for (std::string_view line : Split(storage, '\n', false))
        if (!IsBlank(line)) out.push_back(line);
    return out;
}

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

std::optional<float> ParseFloat(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int32_t> ParseInt(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace fishing::tabletext
