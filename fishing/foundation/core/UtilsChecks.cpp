// Checks of what the player types. They are the client's courtesy only: the services validate
// again. Digits are ASCII digits and "$" is the true end of the text (std::regex ECMAScript on
// bytes), so a full-width digit or a trailing line feed does not pass.
#include <charconv>
#include <map>
#include <regex>

#include "fishing/foundation/core/Utils.h"

namespace fishing {

namespace {

bool Search(const std::string& text, const char* pattern) {
    static thread_local std::map<const char*, std::regex> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) it = cache.emplace(pattern, std::regex(pattern, std::regex::ECMAScript)).first;
    return std::regex_search(text, it->second);
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool ReadLong(std::string_view s, int64_t& out) {
    if (!AllDigits(s)) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool Region(std::string_view two) {
    static constexpr std::string_view kRegions =
        "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x82x91";
    return kRegions.find(two) != std::string_view::npos;
}

bool ValidDate(int y, int m, int d) {
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

int Num(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 units of UTF-8 text; a malformed sequence reads as U+FFFD.
std::vector<uint16_t> Utf16(const std::string& s) {
    std::vector<uint16_t> units;
    units.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            const size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
            if (need && i + need <= s.size()) {
                uint32_t v = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
                bool ok = true;
                for (size_t k = 1; k < need; ++k) {
                    const auto c = static_cast<unsigned char>(s[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    v = (v << 6) | (c & 0x3F);
                }
                static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
                if (ok && v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
        i += len;
    }
    return units;
}

}  // namespace

bool Utils::CheckPhoneNumberFormat(const std::string& text) { return Search(text, "^[1]+[3-9]+[0-9]{9}"); }
bool Utils::CheckIsNumber(const std::string& text) { return Search(text, "^[0-9]*$"); }
bool Utils::CheckVerificationCodeFormat(const std::string& text) { return Search(text, "^[0-9]{6}$"); }
bool Utils::CheckPasswordFormat(const std::string& text) { return Search(text, "^[0-9a-zA-Z]{6,20}$"); }
bool Utils::CheckResetPasswordFormat(const std::string& text) {
    return Search(text, "^(?=.*?[a-zA-Z])(?=.*?[0-9])[a-zA-Z0-9]{6,20}$");
}

bool Utils::CheckIDCard18(const std::string& text) {
    if (text.size() != 18) return false;
    int64_t head = 0, whole = 0;
    if (!ReadLong(std::string_view(text).substr(0, 17), head) || head < 10000000000000000LL) return false;
    std::string zeroed = text;
    for (char& c : zeroed)
        if (c == 'x' || c == 'X') c = '0';
    if (!ReadLong(zeroed, whole)) return false;
    if (!Region(std::string_view(text).substr(0, 2))) return false;
    const std::string_view date = std::string_view(text).substr(6, 8);
    if (!ValidDate(Num(date.substr(0, 4)), Num(date.substr(4, 2)), Num(date.substr(6, 2)))) return false;
    static constexpr int kWeights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char kCheck[] = "10x98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (text[i] - '0') * kWeights[i];
    const char last = text[17] == 'X' ? 'x' : text[17];
    return kCheck[sum % 11] == last;
}

bool Utils::CheckIDCard15(const std::string& text) {
    // The length is checked too: any longer number would pass the numeric test.
    int64_t whole = 0;
    if (text.size() != 15 || !ReadLong(text, whole) || whole < 100000000000000LL) return false;
    if (!Region(std::string_view(text).substr(0, 2))) return false;
    const std::string_view date = std::string_view(text).substr(6, 6);
    return ValidDate(1900 + Num(date.substr(0, 2)), Num(date.substr(2, 2)), Num(date.substr(4, 2)));
}

std::string Utils::CheckUserNameLengthLimit(const std::string& text, int limit) {
    const std::vector<uint16_t> units = Utf16(text);
    size_t keep = 0;
    int weight = 0;
    for (; keep < units.size(); ++keep) {
        const int w = units[keep] >= 0x4E00 && units[keep] <= 0x9FA5 ? 2 : 1;
        if (weight + w > limit) break;
        weight += w;
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < keep; ++i) {
        const uint16_t u = units[i];
        AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    return out;
}

}  // namespace fishing
