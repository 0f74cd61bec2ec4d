/*
 * Records the GUI calls of the registered passes into one shared list, and paints that list onto a
 * render target on request. The engine's render hook calls RunPasses, which empties the list,
 * takes over the waiting clicks and runs the passes; their calls append commands that are already
 * placed on the screen and carry their clip and style. Draw only reads the list, so it shows the
 * latest run and can be repeated. Everything goes through one State object without locking, so the
 * calls belong on one thread.
 */
#include "platform/render/GUI.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/render/DynamicFont.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace engine {

int GUI::fontSize = 14;
Color GUI::textColor = Color::white();

namespace {

struct Scroll {
    Rect position;
    Vector2 offset;
    Rect view;
};

struct State {
    std::map<int, std::function<void()>> passes;
    // Ids start at 1 and keep counting across a reset, so an id from before it never matches a
    // later pass.
    int nextId = 1;
    int hook = 0;
    std::vector<GUI::Command> commands;
    std::vector<Scroll> scrolls;
    // The running passes test against clicks, while new ones land in pending; a click injected
    // during a pass waits for the next run.
    std::vector<Vector2> clicks, pending;
    bool resetHooked = false;
};

State& state() {
    static State s;
    // The flag is set before the hook is added, so the hook is registered once and can itself call
    // state().
    if (!s.resetHooked) {
        s.resetHooked = true;
        Engine::AddResetHook([] {
            State& st = state();
            st.passes.clear();
            st.hook = 0;  // the engine dropped its render hooks
            st.commands.clear();
            st.scrolls.clear();
            st.clicks.clear();
            st.pending.clear();
            GUI::fontSize = 14;
            GUI::textColor = Color::white();
        });
    }
    return s;
}

Rect Screen() { return {0, 0, float(Screen::width()), float(Screen::height())}; }

// Applying the innermost view is enough, because its position was placed through the outer ones
// when it opened. With position.x 100, view.x 0 and offset.x 30, content at x 50 lands at 100 + 50
// - 0 - 30 = 120.
Rect Place(const Rect& r) {
    const State& s = state();
    if (s.scrolls.empty()) return r;
    const Scroll& sc = s.scrolls.back();
    return {sc.position.x + r.x - sc.view.x - sc.offset.x, sc.position.y + r.y - sc.view.y - sc.offset.y, r.width, r.height};
}

Rect Clip() {
    const State& s = state();
    return s.scrolls.empty() ? Screen() : s.scrolls.back().position;
}

void Record(GUI::Kind k, const Rect& r, const std::string& text) {
    state().commands.push_back({k, Place(r), text, GUI::fontSize, GUI::textColor, Clip()});
}

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax(); }

}  // namespace

void GUI::Box(const Rect& r, const std::string& text) { Record(Kind::Box, r, text); }
void GUI::Label(const Rect& r, const std::string& text) { Record(Kind::Label, r, text); }

bool GUI::Button(const Rect& r, const std::string& text) {
    Record(Kind::Button, r, text);
    // Clicks are screen pixels, so they are tested against the recorded rect, which has scrolling
    // applied, and not against r.
    const Rect placed = state().commands.back().rect;
    for (const Vector2& c : state().clicks)
        if (Inside(placed, c)) return true;
    return false;
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scroll, const Rect& view) {
    // Recorded before the push, so the view's own rect and clip come from the view around it.
    Record(Kind::BeginScrollView, position, {});
    const Rect placed = state().commands.back().rect;
    state().scrolls.push_back({placed, scroll, view});
    return scroll;
}

void GUI::EndScrollView() {
    State& s = state();
    // Popped before recording, so the closing command gets the outer clip like the opening one.
    // Without an open view nothing is popped.
    if (!s.scrolls.empty()) s.scrolls.pop_back();
    Record(Kind::EndScrollView, {}, {});
}

int GUI::AddPass(std::function<void()> pass) {
    State& s = state();
    const int id = s.nextId++;
    s.passes.emplace(id, std::move(pass));
    // One render hook serves all passes: the first pass installs it, and RemovePass takes it out
    // with the last.
    if (s.hook == 0) s.hook = Engine::AddRenderHook([] { GUI::RunPasses(); });
    return id;
}

void GUI::RemovePass(int id) {
    State& s = state();
    s.passes.erase(id);
    if (s.passes.empty() && s.hook != 0) {
        Engine::RemoveRenderHook(s.hook);
        s.hook = 0;
    }
}

void GUI::RunPasses() {
    State& s = state();
    s.commands.clear();
    // Views are dropped before and after the whole run, not between passes, so each pass has to
    // close the views it opens.
    s.scrolls.clear();
    s.clicks.swap(s.pending);
    s.pending.clear();
    // A pass may remove passes: walk the ids present now.
    std::vector<int> ids;
    for (const auto& [id, fn] : s.passes) ids.push_back(id);
    for (int id : ids)
        if (auto it = s.passes.find(id); it != s.passes.end() && it->second) {
            // Called through a copy: a pass that removes itself would otherwise destroy the
            // function while it runs.
            auto fn = it->second;
            fn();
        }
    s.scrolls.clear();
    s.clicks.clear();
}

const std::vector<GUI::Command>& GUI::commands() { return state().commands; }

void GUI::InjectClick(Vector2 p) { state().pending.push_back(p); }

void GUI::Draw(RenderTexture& screen) {
    const State& s = state();
    if (s.commands.empty()) return;
    Rasterizer r(screen);
    // At least 1, so a screen without size doesn't divide by zero below.
    const float sw = float(std::max(1, Screen::width())), sh = float(std::max(1, Screen::height()));
    const float kx = float(screen.width()) / sw, ky = float(screen.height()) / sh;
    // Top-left screen rects to target pixels from the bottom-left.
    auto toTarget = [&](const Rect& rc) {
        // With sh 1080 and ky 0.5, a rect at y 100 and height 50 has yMax 150 and starts at (1080
        // - 150) * 0.5 = 465 from the bottom, 25 high.
        return Rect{rc.x * kx, (sh - rc.yMax()) * ky, rc.width * kx, rc.height * ky};
    };
    DynamicFont* font = DynamicFont::Get("DejaVuSans");
    for (const Command& c : s.commands) {
        if (c.kind == Kind::BeginScrollView || c.kind == Kind::EndScrollView) continue;
        const Rect clip = toTarget(c.clip);
        r.SetClipRect(RectInt{int(std::floor(clip.x)), int(std::floor(clip.y)), int(std::ceil(clip.width)), int(std::ceil(clip.height))});
        const Rect t = toTarget(c.rect);
        if (c.kind == Kind::Box || c.kind == Kind::Button) {
            const Color fill = c.kind == Kind::Button ? Color{0.35f, 0.35f, 0.35f, 0.85f} : Color{0.1f, 0.1f, 0.1f, 0.6f};
            r.FillRect(t.x, t.y, t.xMax(), t.yMax(), fill);
        }
        if (c.text.empty() || !font->loaded()) continue;
        const int px = std::clamp(int(std::lround(float(c.fontSize) * ky)), 1, 256);
        // Wrapped to the rect; boxes and buttons centre their text, labels start at the top-left.
        TextSettings st;
        st.fontSize = px;
        st.verticalOverflow = VerticalWrapMode::Overflow;
        const TextLayout layout = Text::LayoutText(c.text, st, t.width, 0);
        const auto chars = Text::VisibleChars(c.text, true);
        struct Q {
            float x, y;
            const FontGlyph* g;
            Color color;
        };
        std::vector<std::pair<char32_t, Q>> quads;
        size_t ci = 0;
        const bool centred = c.kind != Kind::Label;
        // A block taller than its rect sticks out equally at both ends: height 20 with a layout of
        // 30 starts 5 above yMax.
        const float blockTop = centred ? t.yMax() - (t.height - layout.height()) * 0.5f : t.yMax();
        for (size_t li = 0; li < layout.lines.size(); ++li) {
            const int start = layout.lines[li].startCharIdx;
            // Each line ends where the next starts, and the last takes all that is left. ci only
            // moves forward across the lines, which needs chars in charIdx order.
            const int end = li + 1 < layout.lines.size() ? layout.lines[li + 1].startCharIdx : INT32_MAX;
            float pen = t.x + (centred ? (t.width - layout.lines[li].width) * 0.5f : 0);
            const float baseline = blockTop - float(li) * layout.lineHeight - font->Ascent(px);
            if (baseline + layout.lineHeight < clip.y - 1) break;  // below the clip: the rest is too
            while (ci < chars.size() && chars[ci].charIdx < start) ++ci;
            for (; ci < chars.size() && chars[ci].charIdx < end; ++ci) {
                if (chars[ci].ch == '\n') continue;
                // Each glyph is requested here and looked up again below, so src takes the atlas
                // pointer and size after all requests of this command.
                font->Glyph(chars[ci].ch, px);
                quads.push_back({chars[ci].ch, {pen, baseline, nullptr, chars[ci].tinted ? chars[ci].color : c.textColor}});
                pen += font->Advance(chars[ci].ch, px);
            }
        }
        TextureSource src{font->atlas().data(), font->atlasWidth(), font->atlasHeight(), 1, true, FilterMode::Point};
        const float aw = float(src.width), ah = float(src.height);
        for (auto& [ch, q] : quads) {
            const FontGlyph* g = font->Glyph(ch, px);
            if (!g || g->w == 0 || g->h == 0) continue;
            // Whole-pixel corners, with a quad exactly as large as the glyph, put one atlas texel
            // on each pixel under point filtering.
            const float x0 = std::round(q.x + g->xoff), y1 = std::round(q.y - g->yoff), x1 = x0 + float(g->w), y0 = y1 - float(g->h);
            const float u0 = float(g->x) / aw, u1 = float(g->x + g->w) / aw;
            // Atlas rows count from the top but v from the bottom. In an atlas 256 high, a glyph
            // at y 16 with h 8 gets v0 = 232 / 256 and v1 = 240 / 256.
            const float v0 = (ah - float(g->y + g->h)) / ah, v1 = (ah - float(g->y)) / ah;
            RasterVertex a{x0, y0, u0, v0, q.color}, b{x0, y1, u0, v1, q.color}, cc{x1, y1, u1, v1, q.color}, d{x1, y0, u1, v0, q.color};
            r.DrawTriangle(a, b, cc, &src);
            r.DrawTriangle(cc, d, a, &src);
        }
    }
}

}  // namespace engine
