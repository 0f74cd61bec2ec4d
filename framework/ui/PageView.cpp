/*
 * Keeps a list of normalized scroll positions, one per page, and moves the scroll view between
 * them. UpdatePage fills the list, which pageTo and OnEndDrag read, so it has to run before either
 * can find a page. Ending a drag picks a target and restarts the clock; Update then eases towards
 * it frame by frame until the clock runs out.
 */
#include "framework/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "framework/logging/MJDebug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace framework {

void PageView::Awake() { rect = GetComponent<engine::ScrollRect>(); }

// Normalized position 1 means scrolled by W - w, so page k sits at w * k / (W - w). With a view
// 100 wide and four children filling 400, the list is 0, 0.333, 0.667, 1. The two ends are pushed
// separately, which leaves at least two entries even without a scroll view.
void PageView::UpdatePage() {
    posList.clear();
    engine::ScrollRect* s = rect.get();
    const auto* view = s ? dynamic_cast<const engine::RectTransform*>(s->transform()) : nullptr;
    const engine::RectTransform* content = s ? s->content() : nullptr;
    posList.push_back(0);
    if (view && content) {
        const float w = view->rect().width, W = content->rect().width;
        const size_t c = content->childCount();
        // Content no wider than the view has nothing between its ends.
        if (W - w > 0)
            for (size_t k = 1; k + 1 < c; ++k) posList.push_back(w * float(k) / (W - w));
    }
    posList.push_back(1);
}

void PageView::pageTo(int index) {
    if (index >= 0 && size_t(index) < posList.size()) {
        if (engine::ScrollRect* s = rect.get()) s->set_horizontalNormalizedPosition(posList[size_t(index)]);
        SetPageIndex(index);
    } else {
        MJDebug::LogWarning("页码不存在");
    }
}

// The index is stored before the callback runs, so a handler that asks for the same page again
// returns at once. Starting from -1, the first selection of page 0 is still reported.
void PageView::SetPageIndex(int index) {
    if (currentPageIndex == index) return;
    currentPageIndex = index;
    if (OnPageChanged) OnPageChanged(index);
}

void PageView::Update() {
    if (isDrag || stopMove) return;
    engine::ScrollRect* s = rect.get();
    if (!s) return;
    startTime += engine::Time::deltaTime();
    // The fraction grows with the time since release and applies to what is left of the way, so
    // the motion speeds up. At smooting 4 it reaches 1 after 0.25 s, which lands exactly on the
    // target and stops the easing.
    const float t = std::clamp(startTime * smooting, 0.0f, 1.0f);
    const float cur = s->horizontalNormalizedPosition();
    s->set_horizontalNormalizedPosition(cur + (targethorizontal - cur) * t);
    if (t >= 1) stopMove = true;
}

void PageView::OnBeginDrag(engine::PointerEventData&) {
    isDrag = true;
    if (engine::ScrollRect* s = rect.get()) startDragHorizontal = s->horizontalNormalizedPosition();
}

void PageView::OnEndDrag(engine::PointerEventData&) {
    engine::ScrollRect* s = rect.get();
    isDrag = false;
    if (!s || posList.empty()) return;  // UpdatePage has not run: no pages to snap to
    float p = s->horizontalNormalizedPosition();
    // Example: a drag from 0.2 to 0.3 with sensitivity 1 gives 0.4, nearest to 0.333 in a list of
    // 0, 0.333, 0.667, 1. The comparison below is strict, so a tie keeps the lower page.
    p = std::clamp(p + (p - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
    size_t page = 0;
    for (size_t i = 1; i < posList.size(); ++i)
        if (std::fabs(posList[i] - p) < std::fabs(posList[page] - p)) page = i;
    SetPageIndex(int(page));
    targethorizontal = posList[page];
    startTime = 0;
    stopMove = false;
}

}  // namespace framework
