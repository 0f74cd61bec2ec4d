// The notch fit is a window function: it moves a window's children. It keeps the name
// Util::liuhaiScaler, the scripts' interface for it, and is defined here with the windows.
#include <algorithm>
#include <array>

#include "framework/utils/Util.h"
#include "framework/windows/UIBase.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace framework {

namespace {

enum class Anchoring { Left, Right, Stretched, Other };

// The comparisons are exact and look at x only; a child anchored at 0.5, for instance, is Other
// and is never moved.
Anchoring AnchoringOf(const engine::RectTransform& rt) {
    const float lo = rt.anchorMin().x, hi = rt.anchorMax().x;
    if (lo == 0 && hi == 0) return Anchoring::Left;
    if (lo == 1 && hi == 1) return Anchoring::Right;
    if (lo == 0 && hi == 1) return Anchoring::Stretched;
    return Anchoring::Other;
}

// Moves the child by dx and changes its width by dw.
void Shift(engine::RectTransform& rt, int dx, int dw) {
    engine::Vector3 p = rt.localPosition();
    p.x += float(dx);
    rt.set_localPosition(p);
    if (dw != 0) {
        engine::Vector2 size = rt.sizeDelta();
        size.x += float(dw);
        rt.set_sizeDelta(size);
    }
}

// Children without a RectTransform are skipped, and deeper descendants are not visited: they move
// only along with their parent.
template <class Fn>
void ForDirectChildren(UIBase* ui, Fn fn) {
    engine::Transform* t = ui->transform();
    for (size_t i = 0; i < t->childCount(); ++i)
        if (auto* rt = dynamic_cast<engine::RectTransform*>(t->GetChild(i))) fn(*rt, AnchoringOf(*rt));
}

}  // namespace

// Returns the shift now in force and the flag telling whether right-anchored children were moved.
// The caller must pass both back as OldMove and is_rightmove next time, because the children are
// moved by differences and hold no record of their original place.
std::array<int, 2> Util::liuhaiScaler(UIBase* ui, int OldMove, int is_rightmove) {
    if (!ui) return {0, is_rightmove};
    const int W = engine::Screen::width(), H = engine::Screen::height();
    const engine::Rect safe = engine::Screen::safeArea();
    const int dw = static_cast<int>(float(W) - safe.width);
    const int dh = static_cast<int>(float(H) - safe.height);
    // A screen without height has no shape to fit.
    const double ratio = H > 0 ? double(W) / double(H) : 0.0;

    if (ratio > 1.78 && (dw > 0 || dh > 0)) {
        // Example: a 2400x1080 screen with a safe area of 2280x1080 gives dw 120 and dh 0, so
        // shift is 60 + 15 = 75.
        const int shift = std::max(dw, dh) / 2 + 15;
        const int delta = shift - OldMove;
        int flag = is_rightmove;
        ForDirectChildren(ui, [&](engine::RectTransform& rt, Anchoring a) {
            switch (a) {
                case Anchoring::Right:
                    // Only the first fit moves these, so repeated fits do not add up; the flag
                    // lets the undo below know that it happened.
                    if (ratio > 2.0 && OldMove == 0) {
                        Shift(rt, -50, 0);
                        flag = 1;
                    }
                    break;
                case Anchoring::Left: Shift(rt, delta, 0); break;
                case Anchoring::Stretched:
                    // With a centred pivot and a first shift of 75, x moves by 37 - 25 = 12 and
                    // the width drops by 125: the left edge comes in by about 75, the right by
                    // about 50. On a later fit that 50 is already taken, so going from 75 to 95
                    // moves x by 10 and narrows by 20, which leaves the right edge in place.
                    if (OldMove != 0) Shift(rt, delta / 2, -delta);
                    else Shift(rt, delta / 2 - 25, -(delta + 50));
                    break;
                case Anchoring::Other: break;
            }
        });
        return {shift, flag};
    }
    // The screen no longer needs a fit but an old one is in force: reverse it. For 75, a stretched
    // child gets -12 and +125, the exact opposite of the first fit. Returning zeros keeps a
    // further call from undoing it twice.
    if (OldMove > 0) {
        ForDirectChildren(ui, [&](engine::RectTransform& rt, Anchoring a) {
            switch (a) {
                case Anchoring::Right:
                    if (is_rightmove == 1) Shift(rt, 50, 0);
                    break;
                case Anchoring::Left: Shift(rt, -OldMove, 0); break;
                case Anchoring::Stretched: Shift(rt, -(OldMove / 2 - 25), OldMove + 50); break;
                case Anchoring::Other: break;
            }
        });
        return {0, 0};
    }
    return {0, is_rightmove};
}

}  // namespace framework
