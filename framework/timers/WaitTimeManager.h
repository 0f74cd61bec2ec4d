#pragma once
// One-shot delayed callbacks, run as routines on the hidden persistent host "#WaitTimeManager#".
// The host is built on first use and again lazily after Clear, so a wait started between Clear
// and Init still runs instead of failing.
#include <functional>

#include "platform/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

namespace framework {

// The empty host component of the routines.
class TaskBehaviour : public engine::MonoBehaviour {
    ENGINE_COMPONENT(TaskBehaviour, "TaskBehaviour")
};

class WaitTimeManager {
public:
    static void Init();
    // Runs callback after time seconds of scaled time, never inside this call.
    static engine::Coroutine WaitTime(float time, std::function<void()> callback);
    // Stops the wait and clears the caller's handle; nothing when it is empty or no host exists.
    static void CancelWait(engine::Coroutine& handle);
    static void Clear();

    static bool isInit();
    static engine::GameObject* GoCatche();
};

}  // namespace framework
