/*
 * Builds a two-step scale sequence on a window and reports its end. Both public calls hand Play
 * their numbers and event name; Play appends the two tweens to the window's tagged sequence and,
 * on completion, triggers the event before the caller's callback.
 */
#include "framework/windows/UIDialogAni.h"

#include "framework/events/Notification.h"
#include "framework/windows/UIBase.h"
#include "platform/core/Transform.h"
#include "platform/ui/Tween.h"

namespace framework {

namespace {

// Opening goes from 1 to 1.05 in 0.15 s and back to 1 in 0.1 s; closing goes from 1 to 1.05 and
// then to 0, in 0.133 s each.
struct Steps {
    float overshoot, overshootTime, settle, settleTime;
    const char* endEvent;
};

// The window's scale, read and written through the window each step: the manager may give the
// window a new transform (a UI one) after the animation started. The tween goes with the window.
std::shared_ptr<engine::Tween> Scale(UIBase* window, float to, float seconds) {
    auto tween = engine::Tween::Float([window] { return window->transform()->localScale().x; },
                                      [window](float v) { window->transform()->set_localScale(engine::Vector3(v, v, v)); },
                                      to, seconds);
    tween->SetTarget(window);
    return tween;
}

void Play(UIBase* window, UI_ANI_TYPE type, std::function<void()> callback, const Steps& steps) {
    if (!window) return;
    if (type == UI_ANI_TYPE::NONE) {
        if (callback) callback();
        return;
    }
    if (type != UI_ANI_TYPE::ScaleAni) return;
    engine::Sequence& s = window->Sequence(UIDialogAni::kTag, false);
    // The animation killed above may have left any scale, and a finished closing leaves 0, so each
    // run starts from full size.
    window->transform()->set_localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    s.Append(Scale(window, steps.overshoot, steps.overshootTime)).Append(Scale(window, steps.settle, steps.settleTime));
    engine::Ref<UIBase> ref(window);
    s.OnComplete([ref, event = steps.endEvent, callback = std::move(callback)] {
        // The reference does not keep the window alive, so it is tested before the name is read.
        if (!ref) return;
        Notification::Trigger(event, {ref->UIName()});
        if (callback) callback();
    });
}

}  // namespace

void UIDialogAni::PlayOpenAni(UIBase* window, UI_ANI_TYPE type, std::function<void()> callback) {
    Play(window, type, std::move(callback), {1.05f, 0.15f, 1.0f, 0.1f, UIDialogAniEvents::EVENT_DIALOG_OPEN_ANI_END});
}

void UIDialogAni::PlayCloseAni(UIBase* window, UI_ANI_TYPE type, std::function<void()> callback) {
    Play(window, type, std::move(callback), {1.05f, 0.133f, 0.0f, 0.133f, UIDialogAniEvents::EVENT_DIALOG_CLOSE_ANI_END});
}

}  // namespace framework
