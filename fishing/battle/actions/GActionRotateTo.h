#pragma once
// Turns about z to an angle the short way round (a difference of 360 turns not at all).
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionRotateTo final : public GActionInterval {
public:
    GActionRotateTo(float d, float destAngle) : GActionInterval(d), endAngle(destAngle) {}
    GActionPtr Clone() const override { return std::make_shared<GActionRotateTo>(duration, endAngle); }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    float startAngle = 0, endAngle = 0, deltaAngle = 0;
    engine::Ref<engine::Transform> trans;
};

}  // namespace fishing
