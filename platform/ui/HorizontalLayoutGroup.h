#pragma once
// Children in a row, left to right.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup")
public:
    bool vertical() const override { return false; }
};

}  // namespace engine
