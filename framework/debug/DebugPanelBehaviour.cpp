/*
 * Draws two debug viewers, one for tiles and one for the log, and handles their touch buttons.
 * FixedUpdate tests the first touch against the rectangles from Resize and sets flags; OnGUI,
 * registered as a GUI pass while the component is enabled, acts on those flags and clears them.
 * hideAll is set while a viewer is open and keeps the opening buttons from being drawn. Both
 * methods move scrollPos, and the scroll limit in FixedUpdate uses the view that OnGUI last
 * computed.
 */
#include "framework/debug/DebugPanelBehaviour.h"

#include "framework/debug/DebugConsole.h"
#include "framework/utils/Util.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Time.h"
#include "platform/render/GUI.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

namespace framework {

using engine::GUI;
using engine::Rect;

void DebugPanelBehaviour::Awake() {
    Resize(engine::Screen::width(), engine::Screen::height());
    fontSize = 16;
}

void DebugPanelBehaviour::OnEnable() {
    // An id of 0 means no pass is registered. The lambda holds this, so OnDisable has to remove
    // the pass before the component goes away.
    if (guiPass_ == 0) guiPass_ = GUI::AddPass([this] { OnGUI(); });
}

void DebugPanelBehaviour::OnDisable() {
    if (guiPass_ != 0) GUI::RemovePass(guiPass_);
    guiPass_ = 0;
}

// All four edges count as inside. p must have its y axis pointing down, like the rectangles.
bool DebugPanelBehaviour::inRect(const Rect& r, engine::Vector2 p) {
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

// Most sizes use integer division before the conversion to float. At 1000 by 600 the display is x
// 66, y 20, width 1000 - 133 = 867 and height 525; the bottom buttons start at y 550 with x at
// 100, 300, 500 and 700.
void DebugPanelBehaviour::Resize(int W, int H) {
    screenW = W;
    screenH = H;
    const float w = float(W), h = float(H);
    debugButton = {0, 0, float(W / 10), float(H / 20)};
    gmTiles = {float(W / 10), 0, float(W / 10), float(H / 20)};
    closeGMButton = {float(W / 3), 0, float(W / 10), float(H / 20)};
    area = {0, 0, w, h};
    display = {float(W / 15), float(H / 30), float(W - (2 * W) / 15), float(H - H / 8)};
    clearButton = {float(W / 10), float(H - H / 12), float(W / 10), float(H / 30)};
    upButton = {0.3f * w, float(H - H / 12), float(W / 10), float(H / 30)};
    downButton = {0.5f * w, float(H - H / 12), float(W / 10), float(H / 30)};
    closeButton = {float(W - W / 5 - W / 10), float(H - H / 12), float(W / 10), float(H / 30)};
}

void DebugPanelBehaviour::scrollToEnd() {
    // The extra lineHeight adds one pixel per line to the limit: 100 lines in a 525 pixel display
    // give 1800 - 525 + 100 = 1375. FixedUpdate uses the same formula for its end.
    scrollPos = {0, view.height - display.height + float(DebugConsole::lineHeight())};
}

void DebugPanelBehaviour::OnGUI() {
    const int W = engine::Screen::width(), H = engine::Screen::height();
    // Follows rotation or a window resize, so that drawing and touch tests share one layout.
    if (W != screenW || H != screenH) Resize(W, H);
    GUI::textColor = {255 / 256.0f, 255 / 256.0f, 1, 1};
    GUI::fontSize = fontSize;
    // The tile viewer.
    if (!showGMTiles) {
        if (!hideAll) GUI::Box(gmTiles, "查看所有牌型");
        if (isGM) {
            isGM = false;
            showGMTiles = true;
        }
    }
    if (showGMTiles) {
        hideAll = true;
        const std::string tiles = Util::gmPlayerTiles.value_or("");
        if (!tiles.empty()) {
            GUI::fontSize = 19;
            std::string error;
            // A malformed text shows no tiles (instead of failing on every pass).
            const auto j = engine::ParseJson(tiles, &error);
            // Answers null unless row k exists and is an array. The size check comes before j[k],
            // because indexing a const array out of range is undefined. The pointer refers into j
            // and is valid only as long as j is.
            auto row = [&](size_t k) -> const nlohmann::json* {
                return j.is_array() && j.size() > k && j[k].is_array() ? &j[k] : nullptr;
            };
            // Rows 1 and 3 run down the right and left sides in steps of 30 pixels; row 2 runs
            // across at a quarter of the height in steps of 45. Row 0 is not drawn.
            if (auto* r = row(1))
                for (size_t i = 0; i < r->size(); ++i)
                    GUI::Box({float(W) - float(W) / 4, 30.0f * float(i) + 70, float(W) / 30, float(H) / 30}, (*r)[i].dump());
            if (auto* r = row(2))
                for (size_t i = 0; i < r->size(); ++i)
                    GUI::Box({45.0f * float(i) + float(W) / 4 + 70, float(H) / 4, float(W) / 30, float(H) / 30}, (*r)[i].dump());
            if (auto* r = row(3))
                for (size_t i = 0; i < r->size(); ++i)
                    GUI::Box({float(W) / 4.5f, 30.0f * float(i) + 70, float(W) / 30, float(H) / 30}, (*r)[i].dump());
            GUI::fontSize = fontSize;
        }
        GUI::Box(closeGMButton, "关闭");
        // Closing clears hideAll at once, so the log button below is drawn again in the same pass.
        if (isClose) {
            isClose = false;
            hideAll = false;
            showGMTiles = false;
        }
    }
    // The log viewer.
    if (!showConsole) {
        // Here hideAll can only come from an open tile viewer, which keeps the log button away.
        if (hideAll) return;
        GUI::Box(debugButton, "查看Log");
        if (!isDebug) return;
        isDebug = false;
        showConsole = true;
    }
    GUI::fontSize = 16;
    hideAll = true;
    GUI::Box(area, "DebugConsole");
    GUI::Box(display);
    // 18 pixels for each display line, so 100 lines make a view 1800 high.
    view = {display.x, display.y, display.width, 18.0f * float(DebugConsole::lineHeight())};
    // LogSwitch clears its flag when read, so it is tested last: while scrolling is paused the
    // flag survives, and the jump to the end happens once the pause is over.
    if (autoScrollToEnd && !isPauseAutoScroll && DebugConsole::LogSwitch()) scrollToEnd();
    scrollPos = GUI::BeginScrollView(display, scrollPos, view);
    GUI::Label(view, DebugConsole::ConsoleLogInfo());
    GUI::EndScrollView();
    GUI::Box(closeButton, "关闭");
    if (isClose) {
        isClose = false;
        showConsole = false;
        hideAll = false;
    }
    GUI::Box(clearButton, "清除");
    if (isClear) {
        isClear = false;
        DebugConsole::Clear();
    }
    GUI::Box(upButton, "上");
    GUI::Box(downButton, "下");
}

void DebugPanelBehaviour::FixedUpdate() {
    if (engine::Input::touchCount() > 0) {
        const engine::TouchInfo t = engine::Input::GetTouch(0);
        // Touch y counts from the bottom and the rectangles from the top: at height 600 a touch at
        // 590 becomes 10, inside the top button row.
        touchPos = {t.position.x, float(engine::Screen::height()) - t.position.y};
        if (t.phase == engine::TouchPhase::Ended) {
            if (inRect(debugButton, touchPos)) isDebug = true;
            if (inRect(closeButton, touchPos) || inRect(closeGMButton, touchPos)) isClose = true;
            if (inRect(clearButton, touchPos)) isClear = true;
            if (inRect(gmTiles, touchPos)) isGM = true;
            if (inRect(upButton, touchPos)) isUp = false;
            if (inRect(downButton, touchPos)) isDown = false;
        } else if (t.phase == engine::TouchPhase::Began) {
            // Sets the direction and pauses auto-scroll; the movement itself happens below on each
            // fixed step while the flag stays set.
            if (inRect(upButton, touchPos)) isPauseAutoScroll = true, isUp = true, isDown = false;
            if (inRect(downButton, touchPos)) isPauseAutoScroll = true, isDown = true, isUp = false;
        }
    }
    // Half the screen height per second: at height 600 and a step of 0.02 s this is 6 pixels.
    const float step = engine::Time::fixedDeltaTime() * float(engine::Screen::height()) * 0.5f;
    if (isUp) {
        if (scrollPos.y > 0) scrollPos.y -= step;
        if (scrollPos.y < 0) scrollPos = {0, 0};
    }
    if (isDown) {
        const float end = view.height - display.height + float(DebugConsole::lineHeight());
        if (scrollPos.y < end) scrollPos.y += step;
        // Passing the end snaps back to it and lets new log lines scroll the view again.
        if (scrollPos.y > end) {
            scrollPos = {0, end};
            isPauseAutoScroll = false;
        }
    }
}

}  // namespace framework
