#pragma once
// Sits on a full-screen layer (a backdrop, an overlay) and passes each click on to the first
// object under the pointer that may take it, a moment later: the layer reacts (and may close)
// and the object below still gets the click. Skipped: the object the pointer hit (the layer),
// this component's own object, an object named NotIncludeStr and any object named
// "ui_btn_touch". At most one object gets the passed click.
//
// The wait runs on the routine host (see RoutineHostHook), so the click still arrives when the
// layer's window closes or is destroyed by its own click handler. Without a host nothing is
// passed (a warning, once). The click goes to the chosen object's own handlers with a copy of
// the event data; an object destroyed during the wait gets nothing.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/PointerEventData.h"

namespace framework {

class BGPassEvent : public engine::MonoBehaviour, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(BGPassEvent, "BGPassEvent")
public:
    static constexpr float kPassDelay = 0.06f;  // seconds of game time
    static constexpr const char* kTouchButtonName = "ui_btn_touch";

    std::string NotIncludeStr;

    void OnPointerClick(engine::PointerEventData& eventData) override;

    template <class H>
    void PassEvent(const engine::PointerEventData& data, engine::ExecuteEvents::EventFunction<H> function) {
        if (engine::GameObject* target = FirstTaker(data)) StartOnHost(executeEvent(target, data, function));
    }

    // Waits kPassDelay, then runs the notification on the target's own handlers. The data is a
    // copy kept by the routine.
    template <class H>
    static engine::Routine executeEvent(engine::Ref<engine::GameObject> target, engine::PointerEventData data,
                                        engine::ExecuteEvents::EventFunction<H> function) {
        co_await engine::WaitForSeconds{kPassDelay};
        if (engine::GameObject* go = target.get()) engine::ExecuteEvents::Execute(go, data, function);
    }

private:
    engine::GameObject* FirstTaker(const engine::PointerEventData& data) const;
    static void StartOnHost(engine::Routine routine);
};

}  // namespace framework
