#pragma once
// Gives a scene object a behaviour written in the downloaded game logic: the class named by
// ClassName is created for it when the object first wakes (or later by AwakeBehaviour) and told
// when the object is destroyed, through the host's entry. While the host is not valid nothing
// reaches the game logic. The game logic reads the cached objects by name or index. Main thread
// only.
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace startup {

class ILRBehaviour final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(ILRBehaviour, "ILRBehaviour")
public:
    std::string ClassName;
    std::vector<engine::Ref<engine::GameObject>> CacheObjects;
    std::string CacheParam;

    void Awake() override;
    void OnDestroy() override;

    // Sets the class once; a second call logs an error and changes nothing.
    void AwakeBehaviour(const std::string& className);
    // The first live cached object of that name; null with a warning.
    engine::GameObject* GetCacheObject(const std::string& name) const;
    // The entry at index (it may be empty); null with a warning outside the list.
    engine::GameObject* GetCacheObject(int index) const;

    bool initialized() const { return _isInit; }

private:
    bool _isInit = false;
    // Its creation reached the game logic: only then is the game logic told of its end (a
    // behaviour woken before the host was up stays unknown there, also once the host is up).
    bool _created = false;
};

}  // namespace startup
