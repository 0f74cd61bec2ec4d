#pragma once
// Destroys the target object (at the end of the frame).
#include "fishing/battle/actions/GActionInstant.h"

namespace fishing {

class GActionRemoveSelf final : public GActionInstant {
public:
    GActionPtr Clone() const override { return std::make_shared<GActionRemoveSelf>(); }
    void Update(float time) override;
};

}  // namespace fishing
