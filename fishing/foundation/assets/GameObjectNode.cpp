#include "fishing/foundation/assets/GameObjectNode.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace fishing {

engine::Transform* GameObjectNode::GetNode(engine::Transform* root, std::string_view targetStr) {
    if (!root) return nullptr;
    // An explicit stack: instance trees can be deep.
    std::vector<engine::Transform*> stack{root};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        for (auto* node : t->gameObject()->GetComponents<GameObjectNode>())
            if (node->String == targetStr) return t;
        for (size_t i = t->childCount(); i-- > 0;) stack.push_back(t->GetChild(i));
    }
    return nullptr;
}

}  // namespace fishing
