/*
 * Turns stored child paths into live node references on the first read and, for writing a
 * template, works a node's path back out of its parents.
 */
#include "framework/windows/UIObjects.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace framework {

const std::vector<engine::Ref<engine::GameObject>>& UIObjects::Objects() {
    // Runs once per batch of paths: clearing them below makes later calls return the list as it
    // is.
    if (!pendingPaths.empty()) {
        engine::Transform* self = transform();
        ObjectList.clear();
        ObjectList.reserve(pendingPaths.size());
        for (const auto& path : pendingPaths) {
            engine::Transform* t = !path ? nullptr : path->empty() ? self : self->Find(*path);
            ObjectList.emplace_back(t ? t->gameObject() : nullptr);
        }
        pendingPaths.clear();
    }
    return ObjectList;
}

std::optional<std::string> UIObjects::PathOf(const engine::GameObject* node) const {
    if (!node) return std::nullopt;
    const engine::Transform* self = transform();
    std::string path;
    for (const engine::Transform* t = node->transform(); t; t = t->parent()) {
        if (t == self) return path;
        // Names go in front on the way up: "Ok" becomes "Buttons/Ok" one parent later.
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    }
    return std::nullopt;
}

}  // namespace framework
