#pragma once
// Inverts the horizontal flip of the target's sprite renderer, if it has one.
#include "fishing/battle/actions/GActionInstant.h"

namespace fishing {

class GActionFlipX final : public GActionInstant {
public:
    GActionPtr Clone() const override { return std::make_shared<GActionFlipX>(); }
    void Update(float time) override;
};

}  // namespace fishing
