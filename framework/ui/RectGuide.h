#pragma once
// A tutorial overlay with a rectangular hole over one target control (see GuideBase), through
// which the control can be pressed: a click strictly inside the hole, as measured when Guide
// ran, is passed on at once to every object under the pointer but the overlay; a click on the
// border or outside stays on the overlay. The hole does not follow the target; Guide again after
// it moved. Driven by the hall's scripts; main thread only.
#include <array>

#include "framework/ui/GuideHole.h"
#include "framework/ui/PointerHits.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/PointerEventData.h"

namespace framework {

class RectGuide : public engine::MonoBehaviour, public engine::IPointerClickHandler, public guide::Hole {
    ENGINE_COMPONENT(RectGuide, "RectGuide")
public:
    std::array<engine::Vector2, 4> screenPoints{};  // the target's corners on the screen at Guide

    // Places the hole and the click area over tar (a UI rectangle; std::invalid_argument
    // otherwise, or without a canvas).
    void Guide(engine::Canvas* canvas, engine::Transform* tar);
    // A screen point in the canvas's local coordinates.
    engine::Vector2 WorldToCanvasPos(const engine::Canvas* canvas, const engine::Vector2& screen) const;

    void OnPointerClick(engine::PointerEventData& eventData) override;

    // Runs the notification on the own handlers of every object under the pointer, in hit
    // order, except the one the pointer hit (the overlay) and this component's object (which
    // would take it again).
    template <class H>
    void PassEvent(engine::PointerEventData& data, engine::ExecuteEvents::EventFunction<H> function) {
        const engine::GameObject* overlay = data.pointerCurrentRaycast.gameObject.get();
        const engine::GameObject* self = gameObject();
        for (auto& hit : ObjectsUnderPointer(data)) {
            engine::GameObject* go = hit.get();
            if (go && go != overlay && go != self) engine::ExecuteEvents::Execute(go, data, function);
        }
    }

    void Awake() override;
};

}  // namespace framework
