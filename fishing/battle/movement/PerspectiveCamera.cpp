/*
 * Drives the Animator on its own game object through event-centre callbacks that are held between
 * OnEnable and OnDisable. Freeze and unfreeze set the playback speed to 0 and 1, and the init
 * event schedules the opening animation as a delayed action on the same object.
 */
#include "fishing/battle/movement/PerspectiveCamera.h"

#include "fishing/battle/actions/GAction.h"
#include "fishing/battle/actions/SceneObjectExtension.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/events/EventCenter.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Animator.h"

namespace fishing {

void PerspectiveCamera::Awake() { animator = gameObject()->GetComponent<engine::Animator>(); }

void PerspectiveCamera::OnEnable() {
    EventCenter::Listen(Events::EVT_FREEZE, framework::Callback::Bind(this, &PerspectiveCamera::OnFreeze));
    EventCenter::Listen(Events::EVT_UNFREEZE, framework::Callback::Bind(this, &PerspectiveCamera::OnUnfreeze));
    EventCenter::Listen(Events::EVT_PERSPECTIVE_CAMERA_INIT,
                        framework::Callback::Bind(this, &PerspectiveCamera::OnCameraInit));
}

// Each Bind repeats the object and method pair used in OnEnable, so a listener added there needs
// its counterpart here.
void PerspectiveCamera::OnDisable() {
    EventCenter::Ignore(Events::EVT_FREEZE, framework::Callback::Bind(this, &PerspectiveCamera::OnFreeze));
    EventCenter::Ignore(Events::EVT_UNFREEZE, framework::Callback::Bind(this, &PerspectiveCamera::OnUnfreeze));
    EventCenter::Ignore(Events::EVT_PERSPECTIVE_CAMERA_INIT,
                        framework::Callback::Bind(this, &PerspectiveCamera::OnCameraInit));
}

void PerspectiveCamera::OnFreeze(const engine::Args&) {
    if (animator) animator->speed = 0;
}

void PerspectiveCamera::OnUnfreeze(const engine::Args&) {
    if (animator) animator->speed = 1;
}

void PerspectiveCamera::OnCameraInit(const engine::Args& args) {
    // Without arguments, or with a first one that is not a number, the delay is 0.
    const float delay = !args.empty() && args[0].isNumber() ? static_cast<float>(args[0].AsDouble()) : 0.0f;
    // The action runs later, so it holds a Ref and tests it then instead of relying on the raw
    // pointer.
    engine::Ref<engine::Animator> anim(animator);
    SceneObjectExtension::RunAction(gameObject(), GAction::Sequence({GAction::DelayTime(delay), GAction::CallFunc([anim] {
                                                                         if (anim) anim->Play("default");
                                                                     })}));
}

}  // namespace fishing
