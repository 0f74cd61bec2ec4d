#pragma once
// The fishing game's pool of scene objects by template name: RecyclePrefab hides an object and
// queues it under its template name; GetPrefab hands out the oldest queued one (a new load when
// the queue is empty, or when the queued object was destroyed meanwhile) under a parent. Clear
// forgets every queue and the instance; the objects stay with their scene. Main thread only.
#include <deque>
#include <string>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace fishing {

class ObjectPool {
public:
    static ObjectPool& GetInstance();
    static void Clear();

    // Null when the template does not load.
    engine::GameObject* GetPrefab(const std::string& prefabName, const std::string& bundleName,
                                  const std::string& assetName, engine::Transform* parent);
    // The object's T, added when it has none; null without an object.
    template <class T>
    T* GetPrefab(const std::string& prefabName, const std::string& bundleName, const std::string& assetName,
                 engine::Transform* parent) {
        engine::GameObject* go = GetPrefab(prefabName, bundleName, assetName, parent);
        if (!go) return nullptr;
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }
    void RecyclePrefab(const std::string& prefabName, engine::GameObject* go);

    size_t QueuedCount(const std::string& prefabName) const;

private:
    std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> pools;
};

}  // namespace fishing
