#pragma once
// Turns about z by a delta from the start angle; writes the whole local rotation (x and y 0).
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionRotateBy final : public GActionInterval {
public:
    GActionRotateBy(float d, float _deltaAngle) : GActionInterval(d), deltaAngle(_deltaAngle) {}
    GActionPtr Clone() const override { return std::make_shared<GActionRotateBy>(duration, deltaAngle); }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    float startAngle = 0, deltaAngle = 0;
    engine::Ref<engine::Transform> trans;
};

}  // namespace fishing
