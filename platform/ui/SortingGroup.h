#pragma once
// Sorts the renderers below it as one unit, at this group's sorting layer and order.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {

class SortingGroup final : public Behaviour {
    ENGINE_COMPONENT(SortingGroup, "SortingGroup")
public:
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName() const;
    void set_sortingLayerName(std::string_view name);
};

}  // namespace engine
