/*
 * Walks the format once from left to right, copying plain text and cutting each item into index,
 * alignment and spec. FormatValue turns the chosen argument into text, which is then padded and
 * appended. Text that came from an argument is not scanned again, so braces inside it stay as they
 * are.
 */
#include "framework/logging/CompositeFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace framework {
namespace {

bool ParseUInt(std::string_view s, int& out) {
    // Six digits at most, so v stays below 1,000,000 and cannot overflow. Signs and blanks are
    // refused; callers strip those they accept.
    if (s.empty() || s.size() > 6) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// A comma follows a digit when the count of integer digits left is a non-zero multiple of 3:
// "-1234567.50" becomes "-1,234,567.50".
std::string GroupThousands(const std::string& digits) {
    // digits: optional '-', integer part, optional fraction
    size_t start = digits[0] == '-' ? 1 : 0;
    size_t dot = digits.find('.');
    size_t intEnd = dot == std::string::npos ? digits.size() : dot;
    std::string out = digits.substr(0, start);
    for (size_t i = start; i < intEnd; ++i) {
        out += digits[i];
        size_t left = intEnd - i - 1;
        if (left && left % 3 == 0) out += ',';
    }
    out += digits.substr(intEnd);
    return out;
}

}  // namespace

std::string FormatValue(const engine::Value& v, std::string_view spec) {
    if (spec.empty() || !v.isNumber()) return v.ToString();
    char kind = spec[0];
    int precision = -1;
    // A spec such as "F2x" has no valid precision and falls back to the display text.
    if (spec.size() > 1 && !ParseUInt(spec.substr(1), precision)) return v.ToString();
    char buf[128];
    double d = v.AsDouble();
    switch (kind) {
        case 'F': case 'f':
            std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, d);
            return buf;
        case 'N': case 'n':
            std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, d);
            return GroupThousands(buf);
        case 'E': case 'e': {
            std::snprintf(buf, sizeof buf, kind == 'E' ? "%.*E" : "%.*e", precision < 0 ? 6 : precision, d);
            // At least three exponent digits (1.000000E+003): the scripts' number texts and the
            // log readers use that fixed width.
            std::string s = buf;
            // pos + 2 skips the letter and the sign, leaving the exponent digits: 1500 with E2
            // goes from "1.50E+03" to "1.50E+003".
            auto pos = s.find_first_of("eE");
            if (pos != std::string::npos && pos + 2 < s.size()) {
                std::string exp = s.substr(pos + 2);
                while (exp.size() < 3) exp = "0" + exp;
                s = s.substr(0, pos + 2) + exp;
            }
            return s;
        }
        case 'P': case 'p':
            // The value is a fraction: 0.1234 gives "12.34 %".
            std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, d * 100.0);
            return GroupThousands(buf) + " %";
        case 'D': case 'd':
            if (!v.isInt()) return v.ToString();
            // The printf width counts the minus sign, so negatives get one more place: -5 with D3
            // gives "-005".
            std::snprintf(buf, sizeof buf, "%0*lld", precision < 0 ? 1 : precision + (v.AsInt() < 0 ? 1 : 0),
                          static_cast<long long>(v.AsInt()));
            return buf;
        case 'X': case 'x':
            if (!v.isInt()) return v.ToString();
            // Negative values print as 64-bit two's complement, so -1 with X gives sixteen F
            // digits.
            std::snprintf(buf, sizeof buf, kind == 'X' ? "%0*llX" : "%0*llx", precision < 0 ? 1 : precision,
                          static_cast<unsigned long long>(v.AsInt()));
            return buf;
        case 'G': case 'g':
            return v.ToString();
        default:
            return v.ToString();
    }
}

std::string FormatComposite(std::string_view f, const engine::Args& args, std::vector<bool>* used) {
    if (used) used->assign(args.size(), false);
    std::string out;
    out.reserve(f.size() + 16);
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        // "}}" gives one brace, and so does a single "}" outside an item.
        if (c == '}') {
            out += '}';
            i += (i + 1 < f.size() && f[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // Looks for either brace, so that an opening one before the close shows that this "{"
        // starts no item.
        size_t close = f.find_first_of("{}", i + 1);
        if (close == std::string_view::npos) {
            out.append(f.substr(i));
            break;
        }
        if (f[close] == '{') {
            // A lone brace (JSON text, a typo) is text; an item after it is still an item.
            out += '{';
            ++i;
            continue;
        }
        std::string_view item = f.substr(i + 1, close - i - 1);
        std::string_view spec;
        // The spec is split off before the comma is looked for, so a comma after the colon belongs
        // to the spec.
        if (auto colon = item.find(':'); colon != std::string_view::npos) {
            spec = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int align = 0;
        bool hasAlign = false;
        if (auto comma = item.find(','); comma != std::string_view::npos) {
            std::string_view a = item.substr(comma + 1);
            item = item.substr(0, comma);
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            bool neg = !a.empty() && a.front() == '-';
            if (neg) a.remove_prefix(1);
            int n = 0;
            // An alignment that is not a number leaves the whole item as written, and its argument
            // is not marked as used.
            if (!ParseUInt(a, n)) {
                out.append(f.substr(i, close - i + 1));
                i = close + 1;
                continue;
            }
            align = neg ? -n : n;
            hasAlign = true;
        }
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        int index = 0;
        // The index is checked against the arguments given: with two of them, "{2}" stays as text.
        if (!ParseUInt(item, index) || static_cast<size_t>(index) >= args.size()) {
            out.append(f.substr(i, close - i + 1));  // not an item we can fill: keep the text
            i = close + 1;
            continue;
        }
        if (used) (*used)[static_cast<size_t>(index)] = true;
        std::string text = FormatValue(args[static_cast<size_t>(index)], spec);
        if (hasAlign) {
            // A positive alignment pads on the left and a negative one on the right: 42 in "{0,5}"
            // gets three leading blanks, in "{0,-5}" three trailing ones. The width counts bytes,
            // and longer text is never cut.
            size_t width = static_cast<size_t>(align < 0 ? -align : align);
            if (text.size() < width) {
                std::string pad(width - text.size(), ' ');
                text = align < 0 ? text + pad : pad + text;
            }
        }
        out += text;
        i = close + 1;
    }
    return out;
}

}  // namespace framework
