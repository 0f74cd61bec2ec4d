#pragma once
// A graphic that shows a text, laid out with the metrics of its font (a TrueType font drawn by
// platform/render's DynamicFont): advances from the font, a line as high as the font's line
// height * lineSpacing. Behind one switch (SetFixedMetrics) the layout uses the fixed metrics
// model instead, the same on every machine, for code whose tests need exact numbers: every
// character advances half the font size, except wide characters (CJK ideographs and
// punctuation, kana, Hangul, full-width forms), which advance the whole font size; a line is
// fontSize * lineSpacing high. With supportRichText the markup tags <b>, <i>,
// <color=...> and <size=...> (and their closing tags) take no room. Indices count characters
// (Unicode code points of the UTF-8 text), tags included.
//
// Wrapping (horizontalOverflow Wrap, a rect wider than 0) breaks a line before the word that
// would cross the rect's width; a line may break after a space or after a wide character, and a
// word longer than the line breaks between characters. "\n" always breaks. With verticalOverflow
// Truncate only the lines that fit the rect's height are kept (at least one).
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextLine {
    int startCharIdx = 0;  // first character of the line
    int startByte = 0;     // its byte offset in the UTF-8 text
    float width = 0;       // without the spaces where the line broke
};

struct TextLayout {
    std::vector<TextLine> lines;
    float lineHeight = 0;
    float width = 0;  // of the widest line
    float height() const { return lineHeight * float(lines.size()); }
};

// One character as drawn: its code point, its index among the text's characters (tags
// included) and the colour a <color> tag gives it.
struct TextChar {
    char32_t ch = 0;
    int charIdx = 0;
    bool tinted = false;
    Color color;
};

struct TextSettings {
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    std::string font = "DejaVuSans";
};

class Text : public Graphic {
    ENGINE_COMPONENT(Text, "Text")
public:
    std::string font = "DejaVuSans";  // the font file's name (without extension)
    int fontSize = 14;
    float lineSpacing = 1;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    const std::string& text() const { return text_; }
    // A new text marks the vertices dirty (SetVerticesDirty).
    void set_text(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        SetVerticesDirty();
    }

    TextSettings settings() const;
    // The layout in the present rect.
    TextLayout Layout() const;
    // Size of the text laid out without wrapping.
    float preferredWidth() const;
    float preferredHeight() const;

    // Advance of one character: the font's, or the fixed model's under the switch.
    static float Advance(char32_t ch, int fontSize, const std::string& font = "DejaVuSans");
    static float LineHeight(int fontSize, const std::string& font = "DejaVuSans");
    // The fixed metrics switch (off: the real font). Process-wide; tests that need exact
    // numbers turn it on.
    static void SetFixedMetrics(bool on);
    static bool fixedMetrics();
    // The characters that show, markup tags taken out (with richText), in order.
    static std::vector<TextChar> VisibleChars(const std::string& text, bool richText);
    static TextLayout LayoutText(const std::string& text, const TextSettings& settings, float width, float height);

private:
    std::string text_;
};

}  // namespace engine
