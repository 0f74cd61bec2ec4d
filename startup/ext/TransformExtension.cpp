#include "startup/ext/TransformExtension.h"

#include <deque>

namespace startup {

engine::Transform* BFSearch(engine::Transform* root, std::string_view childName) {
    if (!root) return nullptr;
    std::deque<engine::Transform*> queue{root};
    while (!queue.empty()) {
        engine::Transform* t = queue.front();
        queue.pop_front();
        for (size_t i = 0; i < t->childCount(); ++i) {
            engine::Transform* child = t->GetChild(i);
            if (!child) continue;
            if (child->gameObject()->name() == childName) return child;
            if (child->childCount() > 0) queue.push_back(child);
        }
    }
    return nullptr;
}

}  // namespace startup
