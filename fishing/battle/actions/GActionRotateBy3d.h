#pragma once
// Turns about the axes whose delta is not 0, all from one common start angle (that of the first
// such axis); axes without a delta are written 0.
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionRotateBy3d final : public GActionInterval {
public:
    GActionRotateBy3d(float d, float _deltaAngleX, float _deltaAngleY, float _deltaAngleZ)
        : GActionInterval(d), deltaAngleX(_deltaAngleX), deltaAngleY(_deltaAngleY), deltaAngleZ(_deltaAngleZ) {}
    GActionPtr Clone() const override {
        return std::make_shared<GActionRotateBy3d>(duration, deltaAngleX, deltaAngleY, deltaAngleZ);
    }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;

    float startAngle = 0, deltaAngleX = 0, deltaAngleY = 0, deltaAngleZ = 0;
    engine::Ref<engine::Transform> trans;
};

}  // namespace fishing
