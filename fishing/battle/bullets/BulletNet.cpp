/*
 * Shows a net for kShowSeconds, then returns it through its spawn handle, or destroys it if it has
 * none.
 */
#include "fishing/battle/bullets/BulletNet.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace fishing {

void BulletNet::Init(std::shared_ptr<FishSpawnHandle> handle) {
    spawnHandle = std::move(handle);
    if (!spawnHandle) {
        engine::Destroy(gameObject(), kShowSeconds);
        return;
    }
    StartCoroutine(RestoreLater());
}

engine::Routine BulletNet::RestoreLater() {
    co_await engine::WaitForSeconds{kShowSeconds};
    DelayRestore();
}

void BulletNet::DelayRestore() {
    // The handle is taken out first, so a direct call followed by the coroutine's releases it only
    // once.
    auto handle = std::move(spawnHandle);
    spawnHandle.reset();
    if (!handle) return;
    if (DiscardSpawnHandle)
        handle->Discard();
    else
        handle->Restore();
}

}  // namespace fishing
