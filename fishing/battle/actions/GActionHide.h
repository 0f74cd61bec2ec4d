/*
 * Holds nothing beyond what its instant base keeps, so a clone is just a fresh instance.
 */
#pragma once
// Deactivates the target.
#include "fishing/battle/actions/GActionInstant.h"

namespace fishing {

class GActionHide final : public GActionInstant {
public:
    GActionPtr Clone() const override { return std::make_shared<GActionHide>(); }
    void Update(float time) override;
};

}  // namespace fishing
