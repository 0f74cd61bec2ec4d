/*
 * Counterpart of the hiding action; it too adds no state, so cloning copies nothing.
 */
#pragma once
// Activates the target.
#include "fishing/battle/actions/GActionInstant.h"

namespace fishing {

class GActionShow final : public GActionInstant {
public:
    GActionPtr Clone() const override { return std::make_shared<GActionShow>(); }
    void Update(float time) override;
};

}  // namespace fishing
