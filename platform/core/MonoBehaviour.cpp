#include "platform/core/MonoBehaviour.h"

#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"

namespace engine {

MonoBehaviour::~MonoBehaviour() {
    EngineAccess::UnlistBehaviour(this);
    EngineAccess::StopRoutinesOf(this);
}

void MonoBehaviour::OnEnabledChanged() { RefreshActivation(); }

void MonoBehaviour::RefreshActivation() {
    if (destroyed() || EngineAccess::Dying(this)) return;
    Ref<MonoBehaviour> self(this);
    GameObject* go = gameObject();
    bool active = go && go->activeInHierarchy();
    if (active && !awoken_) {
        awoken_ = true;
        EngineAccess::SafeCall(this, "Awake", [this] { Awake(); });
        if (!self || EngineAccess::Dying(this)) return;
        active = go->activeInHierarchy();
    }
    bool want = active && enabled();
    if (want && !onEnabled_) {
        onEnabled_ = true;
        EngineAccess::SyncBehaviourLists(this);
        EngineAccess::SafeCall(this, "OnEnable", [this] { OnEnable(); });
    } else if (!want && onEnabled_) {
        onEnabled_ = false;
        EngineAccess::SyncBehaviourLists(this);
        EngineAccess::SafeCall(this, "OnDisable", [this] { OnDisable(); });
    }
    if (self && !active) EngineAccess::StopRoutinesOf(this);
}

Coroutine MonoBehaviour::StartCoroutine(Routine routine) { return EngineAccess::StartRoutine(this, std::move(routine)); }

void MonoBehaviour::StopCoroutine(const Coroutine& handle) {
    if (handle) EngineAccess::StopRoutine(handle.id());
}

void MonoBehaviour::StopAllCoroutines() { EngineAccess::StopRoutinesOf(this); }

}  // namespace engine
