/*
 * Turns the text of table cells into numbers, flags, lists and unescaped text. The Try functions
 * parse and answer nullopt for what they refuse; Int, Long and Float wrap them and throw a
 * CellError quoting the cell. The flags and the integer lists build on those, so they share the
 * trimming and range rules of TryInteger. No state is kept between calls.
 */
#include "fishing/foundation/config/CellConvert.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fishing::cell {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
std::optional<T> TryInteger(std::string_view s) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (!IsDigit(c)) return std::nullopt;
    T v = 0;
    // Up to digits10 digits fit whatever they are: 9 for int32_t, 18 for int64_t. Leading zeros
    // count too, so 0000000005 takes the checked path below and still gives 5.
    if (s.size() <= static_cast<size_t>(std::numeric_limits<T>::digits10)) {
        for (char c : s) v = static_cast<T>(v * 10 + (c - '0'));  // cannot overflow
        return negative ? static_cast<T>(-v) : v;
    }
    // Accumulate as a negative number so the most negative value fits.
    for (char c : s) {
        const T digit = static_cast<T>(c - '0');
        // The division truncates toward zero, which makes the bound exact: for int32_t, digit 8
        // gives -214748364, so -2147483648 is accepted; digit 9 gives -214748363, so -2147483649
        // is refused before the product can overflow.
        if (v < (std::numeric_limits<T>::min() + digit) / 10) return std::nullopt;
        v = static_cast<T>(v * 10 - digit);
    }
    if (!negative) {
        // The minimum has no positive counterpart: 2147483648 without a minus arrives here as
        // -2147483648 and is refused.
        if (v == std::numeric_limits<T>::min()) return std::nullopt;
        v = static_cast<T>(-v);
    }
    return v;
}

[[noreturn]] void Fail(std::string_view what, std::string_view s) {
    throw CellError("\"" + std::string(s) + "\" is not " + std::string(what));
}

}  // namespace

std::optional<int32_t> TryInt(std::string_view s) { return TryInteger<int32_t>(s); }
std::optional<int64_t> TryLong(std::string_view s) { return TryInteger<int64_t>(s); }

std::optional<float> TryFloat(std::string_view s, bool* oddGrouping) {
    if (oddGrouping) *oddGrouping = false;
    s = Trim(s);
    // The number without its group separators and white space, at most as long as the text.
    struct Buffer {
        char small[64];
        std::string large;
        char* data;
        size_t size = 0;
        // For texts of up to 64 characters data points into the object itself, so a Buffer must
        // not be copied. The += has no bounds test: it relies on each character of the text adding
        // at most one to the buffer.
        explicit Buffer(size_t capacity) : data(small) {
            if (capacity > sizeof small) {
                large.resize(capacity);
                data = large.data();
            }
        }
        Buffer& operator+=(char c) {
            data[size++] = c;
            return *this;
        }
    } clean(s.size());
    size_t i = 0;
    // std::from_chars does not take a leading plus, so a plus is skipped and just a minus is
    // passed on.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') clean += '-';
        ++i;
    }
    size_t digits = 0, sinceComma = 0;
    bool sawComma = false, odd = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            clean += s[i];
            ++digits;
            ++sinceComma;
        } else if (s[i] == ',' && digits > 0) {
            // 1,234 passes; 0,5 reads 5 and 12,34,567 reads 1234567, both marked odd.
            if (sawComma && sinceComma != 3) odd = true;
            sawComma = true;
            sinceComma = 0;
        } else {
            break;
        }
    }
    if (sawComma && sinceComma != 3) odd = true;
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            clean += s[i];
            ++digits;
        }
    }
    // Integer and fraction digits are counted together, so .5 and 5. are numbers while a bare
    // point or sign is not; inf and nan also end here.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        size_t expDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits) clean += s[i];
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    const char* begin = clean.data;
    const char* end = clean.data + clean.size;
    float v = 0;
    auto [pf, ecf] = std::from_chars(begin, end, v, std::chars_format::general);
    if (ecf == std::errc::result_out_of_range) {
        // Too large fails; too small reads as the nearest float (zero or a denormal).
        double d = 0;
        // The second parse tells the range cases apart: 1e39 is finite as a double but above the
        // float maximum and is refused, 1e-50 becomes 0.
        auto [pd, ecd] = std::from_chars(begin, end, d, std::chars_format::general);
        if (ecd != std::errc() || pd != end || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return std::nullopt;
        v = static_cast<float>(d);
    } else if (ecf != std::errc() || pf != end || !std::isfinite(v)) {
        return std::nullopt;
    }
    if (oddGrouping) *oddGrouping = odd;
    return v;
}

int32_t Int(std::string_view s) {
    if (auto v = TryInt(s)) return *v;
    Fail("a 32-bit integer", s);
}

int64_t Long(std::string_view s) {
    if (auto v = TryLong(s)) return *v;
    Fail("a 64-bit integer", s);
}

float Float(std::string_view s) {
    if (auto v = TryFloat(s)) return *v;
    Fail("a number", s);
}

bool FlagNotZero(std::string_view s) { return Int(s) != 0; }
bool FlagOne(std::string_view s) { return Int(s) == 1; }

int32_t LenientInt(std::string_view s) { return TryInt(s).value_or(0); }

std::vector<std::string_view> Split(std::string_view s, char separator) {
    // The pieces are views into s and are valid as long as its text is. There is at least one: an
    // empty text gives one empty piece, which is why IntList fails on an empty cell.
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<int32_t> IntList(std::string_view s) {
    std::vector<int32_t> out;
    for (auto piece : Split(s, ',')) out.push_back(Int(piece));
    return out;
}

std::vector<int32_t> LenientIntList(std::string_view s) {
    std::vector<int32_t> out;
    for (auto piece : Split(s, ',')) out.push_back(LenientInt(piece));
    return out;
}

std::vector<int32_t> IntListSemicolon(std::string_view s) {
    std::vector<int32_t> out;
    // Emptiness is tested before trimming: 1;;2 gives two numbers, but the blank piece in 1; ;2
    // reaches Int and throws.
    for (auto piece : Split(s, ';'))
        if (!piece.empty()) out.push_back(Int(piece));
    return out;
}

std::vector<std::string> TextList(std::string_view s) {
    std::vector<std::string> out;
    for (auto piece : Split(s, ',')) out.emplace_back(piece);
    return out;
}

std::string UnescapeNewlines(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash that ends the text or precedes any other character is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace fishing::cell
