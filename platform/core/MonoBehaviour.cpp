/*
 * Turns changes of the active and enabled state into Awake, OnEnable and OnDisable calls.
 * RefreshActivation compares the wanted state with flags for what has already run, so a repeated
 * call without a change runs no callback. Coroutine requests are passed on to EngineAccess with
 * this behaviour as their owner.
 */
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
    EngineAccess::CallbackScope scope;  // this stays in memory if a callback destroys it
    GameObject* go = gameObject();
    bool active = go && go->activeInHierarchy();
    if (active && !awoken_) {
        awoken_ = true;
        EngineAccess::SafeCall(this, "Awake", [this] { Awake(); });
        // Awake may have destroyed this behaviour or deactivated its object, so both are checked
        // again before OnEnable.
        if (destroyed() || EngineAccess::Dying(this)) return;
        active = go->activeInHierarchy();
    }
    bool want = active && enabled();
    if (want && !onEnabled_) {
        // Set before the callback: if OnEnable triggers another refresh, that one must not call
        // OnEnable again.
        onEnabled_ = true;
        EngineAccess::SyncBehaviourLists(this);
        EngineAccess::SafeCall(this, "OnEnable", [this] { OnEnable(); });
    } else if (!want && onEnabled_) {
        onEnabled_ = false;
        EngineAccess::SyncBehaviourLists(this);
        EngineAccess::SafeCall(this, "OnDisable", [this] { OnDisable(); });
    }
    // Disabling only the behaviour leaves its routines running; an inactive object stops them.
    if (!destroyed() && !active) EngineAccess::StopRoutinesOf(this);
}

Coroutine MonoBehaviour::StartCoroutine(Routine routine) { return EngineAccess::StartRoutine(this, std::move(routine)); }

void MonoBehaviour::StopCoroutine(const Coroutine& handle) {
    if (handle) EngineAccess::StopRoutine(handle.id());
}

void MonoBehaviour::StopAllCoroutines() { EngineAccess::StopRoutinesOf(this); }

}  // namespace engine
