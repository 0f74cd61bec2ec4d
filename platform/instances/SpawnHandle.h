#pragma once
// One object lent out by a Spawner. Restore gives it back (hidden, kept for the next spawn of the
// same location); Discard destroys it. Either ends the loan: later calls do nothing, and so do
// calls after the spawner destroyed its objects or was itself destroyed.
#include <cstdint>
#include <memory>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
struct SpawnerState;

class SpawnHandle {
public:
    SpawnHandle(std::weak_ptr<SpawnerState> owner, uint64_t id, GameObject* object);
    SpawnHandle(const SpawnHandle&) = delete;
    SpawnHandle& operator=(const SpawnHandle&) = delete;

    // Null once the loan ended or the object was destroyed elsewhere.
    GameObject* GameObj() const;
    bool IsValid() const;
    void Restore();
    void Discard();

private:
    void End(bool keep);
    std::weak_ptr<SpawnerState> owner_;
    uint64_t id_;
    Ref<GameObject> object_;
    bool ended_ = false;
};

}  // namespace engine
