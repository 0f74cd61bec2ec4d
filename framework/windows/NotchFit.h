#pragma once
// Keeps a window clear of the screen's notch: moves the left and right edges of the window's
// rect inward by the screen's unsafe insets (Screen::safeArea, in canvas units). With no safe
// area set the insets are 0, so a headless window is left as it is.
#include <array>

namespace framework {

class UIBase;

class NotchFit {
public:
    // Applies the insets of now, undoing the shift applied before (old: left, right); returns
    // the shift applied now.
    static std::array<int, 2> Apply(UIBase& window, const std::array<int, 2>& old);
};

}  // namespace framework
