#pragma once
// Children in a column, top to bottom.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup")
public:
    bool vertical() const override { return true; }
};

}  // namespace engine
