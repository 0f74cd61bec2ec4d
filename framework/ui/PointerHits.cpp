/*
 * Asks the current event system for its raycast hits and keeps their objects in the order
 * received.
 */
#include "framework/ui/PointerHits.h"

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace framework {

std::vector<engine::Ref<engine::GameObject>> ObjectsUnderPointer(const engine::PointerEventData& eventData) {
    std::vector<engine::Ref<engine::GameObject>> objects;
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return objects;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(eventData, hits);
    objects.reserve(hits.size());
    // Hits whose object handle is empty are dropped, so the result can be shorter than the hit
    // list.
    for (auto& hit : hits)
        if (hit.gameObject) objects.push_back(hit.gameObject);
    return objects;
}

}  // namespace framework
