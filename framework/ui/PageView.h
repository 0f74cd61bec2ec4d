#pragma once
// A horizontal scroll view as a pager: a drag's end snaps to the nearest page (the drag's own
// travel extrapolated by sensitivity), easing there with smooting, and page changes are told.
// UpdatePage computes the pages' positions from the content's children; it rebuilds the list,
// and content no wider than the view gives just its two ends.
#include <functional>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ScrollRect.h"

namespace framework {

class PageView : public engine::MonoBehaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
    ENGINE_COMPONENT(PageView, "PageView")
public:
    engine::Ref<engine::ScrollRect> rect;
    float targethorizontal = 0;
    bool isDrag = false;
    std::vector<float> posList;
    int currentPageIndex = -1;
    std::function<void(int)> OnPageChanged;
    bool stopMove = true;
    float smooting = 4;
    float sensitivity = 0;
    float startTime = 0;
    float startDragHorizontal = 0;

    void UpdatePage();
    void setPageChanged(std::function<void(int)> action) { OnPageChanged = std::move(action); }
    void pageTo(int index);
    void SetPageIndex(int index);

    void Awake() override;
    void Update() override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
};

}  // namespace framework
