#include "framework/windows/UIDialogAni.h"

#include "framework/events/Notification.h"
#include "framework/windows/UIBase.h"
#include "platform/core/Transform.h"
#include "platform/ui/Tween.h"

namespace framework {

namespace {

struct Steps {
    float overshoot, overshootTime, settle, settleTime;
    const char* endEvent;
};

void Play(UIBase* window, UI_ANI_TYPE type, std::function<void()> callback, const Steps& steps) {
    if (!window) return;
    if (type == UI_ANI_TYPE::NONE) {
        if (callback) callback();
        return;
    }
    if (type != UI_ANI_TYPE::ScaleAni) return;
    engine::Transform* t = window->transform();
    engine::Sequence& s = window->Sequence(UIDialogAni::kTag, false);
    t->set_localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    s.Append(engine::Tween::Scale(t, steps.overshoot, steps.overshootTime))
        .Append(engine::Tween::Scale(t, steps.settle, steps.settleTime));
    engine::Ref<UIBase> ref(window);
    s.OnComplete([ref, event = steps.endEvent, callback = std::move(callback)] {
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
