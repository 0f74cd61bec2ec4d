#pragma once
// The short-lived net where a bullet died: back to its pool (or destroyed) after 2 s.
#include <memory>

#include "fishing/battle/fish/FishSpawnHandle.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"

namespace fishing {

class BulletNet final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(BulletNet, "BulletNet")
public:
    static constexpr float kShowSeconds = 2;
    std::shared_ptr<FishSpawnHandle> spawnHandle;
    bool DiscardSpawnHandle = false;

    void Init(std::shared_ptr<FishSpawnHandle> spawnHadnle);
    void DelayRestore();

private:
    engine::Routine RestoreLater();
};

}  // namespace fishing
