#include "framework/ui/CustomText.h"

#include <regex>

namespace framework {

namespace {
// Byte offset of the character before the one at byte b (UTF-8).
size_t PreviousChar(const std::string& s, size_t b) {
    size_t i = b;
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}
}  // namespace

void CustomText::SetVerticesDirty() {
    if (depth_ >= kMaxPasses) return;
    ++depth_;
    const engine::TextLayout layout = Layout();
    if (layout.lines.size() < 2) {
        alignment = engine::TextAnchor::MiddleCenter;
    } else {
        alignment = engine::TextAnchor::MiddleLeft;
        std::regex marks;
        bool ok = true;
        try {
            marks = std::regex(mArkList);
        } catch (const std::regex_error&) {
            ok = false;  // a pattern that does not compile marks nothing
        }
        const std::string& t = text();
        for (size_t li = 1; ok && li < layout.lines.size(); ++li) {
            const size_t start = size_t(layout.lines[li].startByte);
            if (start == 0 || start >= t.size()) continue;
            std::smatch m;
            const std::string rest = t.substr(start, 8);
            if (!std::regex_search(rest, m, marks, std::regex_constants::match_continuous)) continue;
            const size_t prev = PreviousChar(t, start);
            const std::string moved = t.substr(prev, start - prev);
            // After an explicit break, or moving a mark down: no break would help.
            if (moved == "\n" || std::regex_match(moved, marks)) continue;
            std::string fixed = t;
            fixed.insert(prev, "\n");
            set_text(std::move(fixed));
            break;
        }
    }
    --depth_;
}

}  // namespace framework
