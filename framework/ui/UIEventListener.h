#pragma once
// Turns the pointer notifications of one object into callback lists that views and scripts
// subscribe to. Each callback gets the listener's object and the notification's data. Drags are
// handed on to `Scroll` after the lists, so a list cell with its own handlers still scrolls its
// list. Pointer exit is not answered from the event system (a listener would otherwise catch
// every exit of its object); OnPointerExit runs its list only when called directly.
#include <functional>

#include "framework/fsm/Multicast.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"

namespace framework {

class UIEventListener : public engine::MonoBehaviour,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler,
                        public engine::IPointerClickHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
    ENGINE_COMPONENT(UIEventListener, "UIEventListener")
public:
    using PointerEventDelegate = std::function<void(engine::GameObject*, engine::PointerEventData&)>;
    // Subscribe returns the token Unsubscribe takes.
    using DelegateList = Multicast<engine::GameObject*, engine::PointerEventData&>;

    DelegateList OnClick;
    DelegateList PointerDown;
    DelegateList PointerUp;
    DelegateList OnBegin;
    DelegateList OnEnd;
    DelegateList OnMove;
    DelegateList PointerExit;

    // Receives the drag notifications after the lists; may be empty.
    engine::Ref<engine::ScrollRect> Scroll;

    // The object's listener, added when missing; null for a null or destroyed object.
    static UIEventListener* Get(engine::GameObject* go);

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData);
};

}  // namespace framework
