#pragma once
// Script-style component with the engine's lifecycle. Call order, fixed and documented:
//   Awake        when the object is first active (at AddComponent if it already is)
//   OnEnable     after Awake, and whenever enabled and active again
//   Start        once, before the first FixedUpdate/Update after it was enabled
//   FixedUpdate  per fixed step, Update and LateUpdate per frame
//   OnDisable    when disabled, deactivated or destroyed while enabled
//   OnDestroy    when destroyed, if Awake ran
// Within a phase behaviours are called in creation order. An exception thrown by a callback is
// logged as an error and does not stop the phase.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {

class MonoBehaviour : public Behaviour {
public:
    static constexpr const char* kTypeName = "MonoBehaviour";
    const char* GetTypeName() const override { return kTypeName; }
    ~MonoBehaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine at once up to its first wait, then each frame from the engine's loop.
    // Returns an empty handle (and logs) when the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& handle);
    void StopAllCoroutines();

    // Lifecycle bookkeeping, read by the engine.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool onEnabledState() const { return onEnabled_; }

protected:
    void OnEnabledChanged() override;

private:
    friend class GameObject;
    friend struct EngineAccess;
    friend struct EngineLoop;
    void RefreshActivation();
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabled_ = false;
    bool registered_ = false;
};

}  // namespace engine
