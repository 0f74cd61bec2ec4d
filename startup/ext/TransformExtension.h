#pragma once
// Breadth-first search below a transform for the first descendant of a name: the root itself is
// never compared, a shallower match beats a deeper one, and equally deep ones go by the visit
// order of their parents and then sibling order. Each search has its own queue, so a search may
// run from inside another.
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace startup {

engine::Transform* BFSearch(engine::Transform* root, std::string_view childName);

// The component T on the found object; none when nothing was found or it has no T.
template <class T>
T* BFSearch(engine::Transform* root, std::string_view childName) {
    engine::Transform* found = BFSearch(root, childName);
    return found ? found->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace startup
