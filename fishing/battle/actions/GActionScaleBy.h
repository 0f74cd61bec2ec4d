#pragma once
// Scales by factors of the local scale at start.
#include "fishing/battle/actions/GActionScaleTo.h"

namespace fishing {

class GActionScaleBy final : public GActionScaleTo {
public:
    GActionScaleBy(float d, float sx, float sy, float sz = 1) : GActionScaleTo(d, sx, sy, sz) {}
    GActionPtr Clone() const override {
        return std::make_shared<GActionScaleBy>(duration, endScaleX, endScaleY, endScaleZ);
    }
    void StartWithTarget(engine::GameObject* go) override;
};

}  // namespace fishing
