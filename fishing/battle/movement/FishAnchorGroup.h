#pragma once
// Shows the marks only on the first on-screen anchor of a group and hides them on the others.
#include <vector>

#include "fishing/battle/movement/FishAnchor.h"

namespace fishing {

class FishAnchorGroup final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(FishAnchorGroup, "FishAnchorGroup")
public:
    std::vector<engine::Ref<FishAnchor>> anchors;
    void Update() override;
};

}  // namespace fishing
