#pragma once
// The debug overlay: two small buttons at the top of the screen open the log viewer (the
// console's text with close, clear, up and down) or the tile viewer (three rows of the values
// in Util::gmPlayerTiles). Presses come from raw touches in the fixed step and act in the next
// GUI pass. Rectangles are screen pixels from the top-left.
#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace framework {

class DebugPanelBehaviour : public engine::MonoBehaviour {
    ENGINE_COMPONENT(DebugPanelBehaviour, "DebugPanelBehaviour")
public:
    bool showConsole = false, showGMTiles = false;
    engine::Vector2 scrollPos;
    engine::Rect debugButton, area, display, view, closeButton, upButton, downButton;
    bool isDebug = false, isClose = false, isClear = false, isUp = false, isDown = false;
    bool isPauseAutoScroll = false, autoScrollToEnd = true;
    engine::Rect clearButton, closeGMButton, gmTiles;
    bool isGM = false;
    bool hideAll = false;
    int screenW = 0, screenH = 0;
    int fontSize = 16;
    engine::Vector2 touchPos;

    void Resize(int w, int h);
    void OnGUI();
    static bool inRect(const engine::Rect& r, engine::Vector2 p);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void scrollToEnd();
    int guiPass_ = 0;
};

}  // namespace framework
