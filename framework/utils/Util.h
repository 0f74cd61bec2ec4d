#pragma once
// The framework's static helpers that scripts and windows call by name. Main thread only.
#include <array>
#include <string>

namespace engine {
class MaterialPropertyBlock;
}

namespace framework {

class UIBase;

class Util {
public:
    // Moves the window's direct children clear of the screen's notch (Screen::safeArea) on wide
    // screens (width / height above 1.78): left-anchored ones right by the shift, stretched ones
    // narrowed from the left by the shift and from the right by 50, right-anchored ones left by
    // 50 on screens wider than 2:1. OldMove and is_rightmove are the previous result, so a later
    // call applies only the difference, or undoes the shift once the notch is gone. Returns
    // [shift, right-moved flag].
    static std::array<int, 2> liuhaiScaler(UIBase* ui, int OldMove = 0, int is_rightmove = 0);
    // The one property block the clip components share (emptied by an engine reset).
    static engine::MaterialPropertyBlock& PropertyBlock();
    // The test tiles the scripts put for the debug panel's tile viewer (a JSON array).
    static std::string gmPlayerTiles;
};

}  // namespace framework
