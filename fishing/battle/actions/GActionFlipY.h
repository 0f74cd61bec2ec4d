#pragma once
// Inverts the vertical flip of the target's sprite renderer, if it has one.
#include "fishing/battle/actions/GActionInstant.h"

namespace fishing {

class GActionFlipY final : public GActionInstant {
public:
    GActionPtr Clone() const override { return std::make_shared<GActionFlipY>(); }
    void Update(float time) override;
};

}  // namespace fishing
