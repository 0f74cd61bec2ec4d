#pragma once
// An immediate-mode GUI for the debug panels: each frame, after LateUpdate, every registered
// pass runs and calls Box, Label, Button and scroll views; the calls are recorded (tests read
// them) and drawn over the screen by the same rasterizer. Rectangles are screen pixels from the
// top-left, as the panels lay them out.
//
// Buttons answer clicks given with InjectClick (the window host and tests), at the next pass.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace engine {

class RenderTexture;

class GUI {
public:
    enum class Kind { Box, Label, Button, BeginScrollView, EndScrollView };
    struct Command {
        Kind kind;
        Rect rect;         // on the screen, top-left origin, scroll views applied
        std::string text;
        int fontSize;
        Color textColor;
        Rect clip;         // the scroll view it lies in (the screen otherwise)
    };

    // Text style of the calls that follow (a pass sets its own each time).
    static int fontSize;
    static Color textColor;

    static void Box(const Rect& r, const std::string& text = {});
    static void Label(const Rect& r, const std::string& text);
    // True when a click given since the last pass lies inside (edges included).
    static bool Button(const Rect& r, const std::string& text);
    // Content in view coordinates, shifted by scroll and clipped to position; answers scroll.
    static Vector2 BeginScrollView(const Rect& position, Vector2 scroll, const Rect& view);
    static void EndScrollView();

    // The passes, run in the order added.
    static int AddPass(std::function<void()> pass);
    static void RemovePass(int id);
    // One pass of each (the engine runs this every frame once a pass is added).
    static void RunPasses();
    static const std::vector<Command>& commands();
    // A click at screen pixels from the top-left, for the next pass's buttons.
    static void InjectClick(Vector2 topLeftPoint);
    // Draws the last pass's commands onto the screen target.
    static void Draw(RenderTexture& screen);
};

}  // namespace engine
