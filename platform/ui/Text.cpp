/*
 * Turns UTF-8 text into measured lines and into a list of characters to draw. LayoutText and
 * VisibleChars both go through Decode and TagLength, so a line's startCharIdx and a TextChar's
 * charIdx count the same characters and can be compared. Sizes come from DynamicFont, or from the
 * fixed model when the switch is on or the font isn't loaded. Layout, preferredWidth and
 * preferredHeight pass the component's fields to LayoutText under different limits, and each call
 * measures the text again.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "platform/render/DynamicFont.h"

namespace engine {
namespace {

struct Glyph {
    char32_t ch;
    int byte;
};

// UTF-8 to code points; a malformed byte stands for itself (U+FFFD) and takes one byte.
std::vector<Glyph> Decode(const std::string& s) {
    std::vector<Glyph> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = 0xFFFD;
        // A stray continuation byte, or a sequence cut off by the end of the text, takes one byte,
        // and decoding starts afresh at the next.
        if (len == 0 || i + size_t(len) > s.size()) {
            len = 1;
        } else {
            // The mask keeps the leading byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
            // E4 B8 AD gives 4, then 0x138, then 0x4E2D.
            cp = len == 1 ? b : char32_t(b & (0x7F >> len));
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
                if ((c >> 6) != 2) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (c & 0x3F);
            }
            if (!ok) {
                cp = 0xFFFD;
                len = 1;
            }
        }
        out.push_back({cp, int(i)});
        i += size_t(len);
    }
    return out;
}

// Has two uses: the full advance in the fixed model, and a permitted line break after the
// character, which holds with a real font too.
bool Wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Length in characters of a markup tag starting at i, or 0.
int TagLength(const std::vector<Glyph>& g, size_t i) {
    if (g[i].ch != '<') return 0;
    size_t j = i + 1;
    if (j < g.size() && g[j].ch == '/') ++j;
    std::string name;
    while (j < g.size() && g[j].ch >= 'a' && g[j].ch <= 'z' && name.size() < 8) name.push_back(char(g[j++].ch));
    if (name != "b" && name != "i" && name != "color" && name != "size") return 0;
    const bool closing = i + 1 < g.size() && g[i + 1].ch == '/';
    // An opening color or size tag needs "=", but its value isn't checked here. A newline or
    // another '<' before the '>' makes it plain text: "<size=20>" gives 9, an unclosed
    // "<color=red" gives 0.
    if (!closing && (name == "color" || name == "size")) {
        if (j >= g.size() || g[j].ch != '=') return 0;
        while (j < g.size() && g[j].ch != '>' && g[j].ch != '<' && g[j].ch != '\n') ++j;
    }
    if (j >= g.size() || g[j].ch != '>') return 0;
    return int(j - i + 1);
}

}  // namespace

namespace {
std::atomic<bool> g_fixedMetrics{false};
}

void Text::SetFixedMetrics(bool on) { g_fixedMetrics = on; }
bool Text::fixedMetrics() { return g_fixedMetrics; }

float Text::Advance(char32_t ch, int fontSize, const std::string& font) {
    if (!g_fixedMetrics) {
        DynamicFont* f = DynamicFont::Get(font);
        if (f->loaded()) return f->Advance(ch, fontSize);
    }
    // At fontSize 20 a wide character advances 20 and any other 10.
    return Wide(ch) ? float(fontSize) : float(fontSize) * 0.5f;
}

float Text::LineHeight(int fontSize, const std::string& font) {
    if (!g_fixedMetrics) {
        DynamicFont* f = DynamicFont::Get(font);
        if (f->loaded()) return f->LineHeight(fontSize);
    }
    return float(fontSize);
}

TextLayout Text::LayoutText(const std::string& text, const TextSettings& st, float width, float height) {
    TextLayout out;
    out.lineHeight = LineHeight(st.fontSize, st.font) * st.lineSpacing;
    // The font once for the whole text.
    DynamicFont* font = g_fixedMetrics ? nullptr : DynamicFont::Get(st.font);
    if (font && !font->loaded()) font = nullptr;
    auto advance = [&](char32_t ch) { return font ? font->Advance(ch, st.fontSize) : Advance(ch, st.fontSize, st.font); };
    const std::vector<Glyph> g = Decode(text);
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;
    const float eps = 1e-4f;
    size_t lineStart = 0;
    float lineWidth = 0;
    size_t breakAt = 0;  // where the line may break (0: nowhere yet)
    float widthAtBreak = 0, widthSinceBreak = 0;
    // Also takes an index one past the last character, which a text ending in "\n" or an empty
    // text produces; that maps to the text's byte length.
    auto startByte = [&](size_t i) { return i < g.size() ? g[i].byte : int(text.size()); };
    auto push = [&](size_t start, float w) {
        out.lines.push_back({int(start), startByte(start), w});
        out.width = std::max(out.width, w);
    };
    for (size_t i = 0; i < g.size(); ++i) {
        if (st.richText) {
            if (int len = TagLength(g, i)) {
                i += size_t(len) - 1;
                continue;
            }
        }
        const char32_t ch = g[i].ch;
        if (ch == '\n') {
            push(lineStart, lineWidth);
            lineStart = i + 1;
            lineWidth = 0;
            breakAt = 0;
            continue;
        }
        const float adv = advance(ch);
        // A space never starts a new line, so it may hang over the edge; i > lineStart prevents a
        // break that would push an empty line.
        if (wrap && ch != ' ' && i > lineStart && lineWidth + adv > width + eps) {
            // Fixed metrics, fontSize 10, width 30, "ab cdef": the space leaves breakAt 3 and
            // widthAtBreak 10. At "f" the line would be 35 wide, so "ab" is pushed with width 10
            // and the next line starts at 3 with the 15 of "cde" already counted.
            if (breakAt > lineStart) {
                push(lineStart, widthAtBreak);
                lineStart = breakAt;
                lineWidth = widthSinceBreak;
            } else {
                push(lineStart, lineWidth);
                lineStart = i;
                lineWidth = 0;
            }
            breakAt = 0;
            widthSinceBreak = 0;
        }
        lineWidth += adv;
        widthSinceBreak += adv;
        if (ch == ' ' || Wide(ch)) {
            breakAt = i + 1;
            widthAtBreak = ch == ' ' ? lineWidth - adv : lineWidth;
            // Restarted together with breakAt, which is why a "\n" can leave an old sum behind: it
            // is read only after a new break point has been set.
            widthSinceBreak = 0;
        }
    }
    // The last line has no break to push it. Even an empty text therefore yields one line.
    push(lineStart, lineWidth);
    if (st.verticalOverflow == VerticalWrapMode::Truncate && height > 0 && out.lineHeight > 0) {
        const size_t fit = std::max<size_t>(1, size_t((height + eps) / out.lineHeight));
        if (out.lines.size() > fit) {
            out.lines.resize(fit);
            out.width = 0;
            for (auto& l : out.lines) out.width = std::max(out.width, l.width);
        }
    }
    return out;
}

namespace {
// Takes a lower-case colour name, "#RRGGBB" or "#RRGGBBAA". out is written only on success, so a
// caller's preset value survives a bad string.
bool ParseColor(std::string_view v, Color& out) {
    static const std::pair<std::string_view, Color> named[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}}};
    for (const auto& [n, c] : named)
        if (v == n) return out = c, true;
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    // Alpha stays 1 when only six digits are given. "#FF8000" gives 1, 128 / 255 (about 0.5) and
    // 0.
    float ch[4] = {0, 0, 0, 1};
    for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
        int x = 0;
        for (char c : v.substr(1 + k * 2, 2)) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            x = x * 16 + d;
        }
        ch[k] = float(x) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}
}  // namespace

std::vector<TextChar> Text::VisibleChars(const std::string& text, bool richText) {
    const std::vector<Glyph> g = Decode(text);
    std::vector<TextChar> out;
    out.reserve(g.size());
    // Works as a stack: the innermost open tag colours a character, and closing it brings back the
    // one around it.
    std::vector<Color> colors;  // open <color> tags
    for (size_t i = 0; i < g.size(); ++i) {
        if (richText) {
            if (int len = TagLength(g, i)) {
                const size_t start = size_t(g[i].byte), end = i + size_t(len) < g.size() ? size_t(g[i + size_t(len)].byte) : text.size();
                const std::string_view tag = std::string_view(text).substr(start, end - start);
                if (tag.starts_with("<color=")) {
                    Color c = Color::white();
                    // Cuts off the 7 characters of "<color=" and the final '>'. An unknown value
                    // leaves white, and it is still pushed so that its closing tag pops the right
                    // entry.
                    ParseColor(tag.substr(7, tag.size() - 8), c);
                    colors.push_back(c);
                } else if (tag == "</color>" && !colors.empty()) {
                    colors.pop_back();
                }
                i += size_t(len) - 1;
                continue;
            }
        }
        TextChar tc;
        tc.ch = g[i].ch;
        // Counts the tags that were skipped: in "<b>x" the x has index 3. Spaces and newlines stay
        // in the list too.
        tc.charIdx = int(i);
        if (!colors.empty()) tc.tinted = true, tc.color = colors.back();
        out.push_back(tc);
    }
    return out;
}

TextSettings Text::settings() const {
    // Filled by position, so the order must follow the fields of TextSettings.
    return {fontSize, lineSpacing, supportRichText, horizontalOverflow, verticalOverflow, font};
}

TextLayout Text::Layout() const {
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    return LayoutText(text_, settings(), r.width, r.height);
}

float Text::preferredWidth() const {
    TextSettings s = settings();
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return LayoutText(text_, s, 0, 0).width;
}

float Text::preferredHeight() const {
    TextSettings s = settings();
    // Wrapping stays as set, so the result depends on the rect's present width; height 0 and
    // Overflow keep every line.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    return LayoutText(text_, s, r.width, 0).height();
}

}  // namespace engine
