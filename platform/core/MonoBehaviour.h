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
//
// Per-frame callbacks cost nothing for behaviours that do not have them: the engine keeps one
// list per phase of the enabled behaviours whose class declares that callback, and a frame walks
// only those. "Declares" is decided at AddComponent<T> from the type: T (or a class between T and
// MonoBehaviour) declares FixedUpdate, Update or LateUpdate itself. A behaviour added some other
// way is treated as declaring all three.
#include <cstdint>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {

namespace detail {
class BehaviourList;
}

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

    // The per-frame callbacks a behaviour class declares (see the top of this header).
    enum FrameCallback : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameCallbacks = 7 };
    template <class T>
    static constexpr uint8_t FrameCallbacksOf() {
        static_assert(std::is_base_of_v<MonoBehaviour, T>);
        using Inherited = void (MonoBehaviour::*)();
        uint8_t mask = 0;
        if (!std::is_same_v<decltype(&T::FixedUpdate), Inherited>) mask |= kFixedUpdate;
        if (!std::is_same_v<decltype(&T::Update), Inherited>) mask |= kUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), Inherited>) mask |= kLateUpdate;
        return mask;
    }
    uint8_t frameCallbacks() const { return frameCallbacks_; }

    static constexpr uint32_t kNoSlot = UINT32_MAX;

protected:
    void OnEnabledChanged() override;

private:
    friend class GameObject;
    friend class detail::BehaviourList;
    friend struct EngineAccess;
    friend struct EngineLoop;
    void RefreshActivation();
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabled_ = false;
    bool registered_ = false;
    uint8_t frameCallbacks_ = kAllFrameCallbacks;
    uint32_t listSlot_[5] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot};  // one per engine list
};

}  // namespace engine
