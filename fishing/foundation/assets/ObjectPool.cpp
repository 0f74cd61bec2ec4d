#include "fishing/foundation/assets/ObjectPool.h"

#include <memory>

#include "fishing/foundation/assets/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace fishing {
namespace {

std::unique_ptr<ObjectPool>& Slot() {
    static std::unique_ptr<ObjectPool> slot;
    static const bool hooked = (engine::Engine::AddResetHook([] { slot.reset(); }), true);
    (void)hooked;
    return slot;
}

}  // namespace

ObjectPool& ObjectPool::GetInstance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<ObjectPool>();
    return *slot;
}

void ObjectPool::Clear() { Slot().reset(); }

engine::GameObject* ObjectPool::GetPrefab(const std::string& prefabName, const std::string& bundleName,
                                          const std::string& assetName, engine::Transform* parent) {
    auto it = pools.find(prefabName);
    if (it == pools.end() || it->second.empty()) return Asset::LoadPrefab(parent, bundleName, assetName, true);
    engine::GameObject* go = it->second.front().get();
    it->second.pop_front();
    if (!go) return Asset::LoadPrefab(parent, bundleName, assetName, true);
    go->SetActive(true);
    go->transform()->SetParent(parent, true);
    return go;
}

void ObjectPool::RecyclePrefab(const std::string& prefabName, engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false);
    pools[prefabName].push_back(engine::Ref<engine::GameObject>(go));
}

size_t ObjectPool::QueuedCount(const std::string& prefabName) const {
    auto it = pools.find(prefabName);
    return it == pools.end() ? 0 : it->second.size();
}

}  // namespace fishing
