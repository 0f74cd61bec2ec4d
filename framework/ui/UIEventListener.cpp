/*
 * Passes each pointer notification to the callback list of its kind, with the listener's object
 * and the event data. The three drag handlers share RunThenScroll, which afterwards calls the
 * matching ScrollRect method; the other handlers only run their list.
 */
#include "framework/ui/UIEventListener.h"

#include "platform/core/GameObject.h"
#include "platform/ui/PointerEventData.h"

namespace framework {

using engine::PointerEventData;
using engine::ScrollRect;

// Repeated calls for one object give the same listener, so subscribers share its lists.
UIEventListener* UIEventListener::Get(engine::GameObject* go) {
    if (!go || go->destroyed()) return nullptr;
    if (auto* listener = go->GetComponent<UIEventListener>()) return listener;
    return go->AddComponent<UIEventListener>();
}

namespace {
// A callback may destroy the listener, so what the hand-on needs is taken before the lists run.
void RunThenScroll(const UIEventListener::DelegateList& list, engine::GameObject* self,
                   engine::Ref<ScrollRect> scroll, PointerEventData& data,
                   void (ScrollRect::*handOn)(PointerEventData&)) {
    // The callbacks and the ScrollRect get the same data object, so a change made by a callback is
    // seen by the scroll. The Ref is read only after the callbacks and is empty if they destroyed
    // the ScrollRect.
    list.Invoke(self, data);
    if (ScrollRect* s = scroll.get()) (s->*handOn)(data);
}
}  // namespace

void UIEventListener::OnBeginDrag(PointerEventData& eventData) {
    RunThenScroll(OnBegin, gameObject(), Scroll, eventData, &ScrollRect::OnBeginDrag);
}
void UIEventListener::OnDrag(PointerEventData& eventData) {
    RunThenScroll(OnMove, gameObject(), Scroll, eventData, &ScrollRect::OnDrag);
}
void UIEventListener::OnEndDrag(PointerEventData& eventData) {
    RunThenScroll(OnEnd, gameObject(), Scroll, eventData, &ScrollRect::OnEndDrag);
}

void UIEventListener::OnPointerClick(PointerEventData& eventData) { OnClick.Invoke(gameObject(), eventData); }
void UIEventListener::OnPointerDown(PointerEventData& eventData) { PointerDown.Invoke(gameObject(), eventData); }
void UIEventListener::OnPointerUp(PointerEventData& eventData) { PointerUp.Invoke(gameObject(), eventData); }
void UIEventListener::OnPointerExit(PointerEventData& eventData) { PointerExit.Invoke(gameObject(), eventData); }

}  // namespace framework
