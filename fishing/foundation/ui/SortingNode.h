#pragma once
// Marks an object with a renderer as taking its place in the UI sorting order of the window it
// belongs to (the sorting manager of the rendering effects orders the marked objects).
#include "platform/core/MonoBehaviour.h"

namespace fishing {

class SortingNode final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(SortingNode, "SortingNode")
public:
    int sortingOrder = 0;  // the offset within its window
};

}  // namespace fishing
