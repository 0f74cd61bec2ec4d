/*
 * Keeps start, end and delta per axis; GActionScaleBy reuses it, passing its factors in as the end
 * values and overriding the start.
 */
#pragma once
// Scales from the local scale at start to an end scale.
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionScaleTo : public GActionInterval {
public:
    // With sz left out the end scale for z is 1, not the target's present z.
    GActionScaleTo(float d, float sx, float sy, float sz = 1)
        : GActionInterval(d), endScaleX(sx), endScaleY(sy), endScaleZ(sz) {}
    GActionPtr Clone() const override {
        return std::make_shared<GActionScaleTo>(duration, endScaleX, endScaleY, endScaleZ);
    }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    float startScaleX = 0, startScaleY = 0, startScaleZ = 0;
    float endScaleX = 0, endScaleY = 0, endScaleZ = 0;
    float deltaX = 0, deltaY = 0, deltaZ = 0;
    engine::Ref<engine::Transform> trans;
};

}  // namespace fishing
