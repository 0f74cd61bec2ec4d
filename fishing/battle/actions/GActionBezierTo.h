#pragma once
// Flies the local position along a cubic curve from the given start point (not the current
// position) to the end point.
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionBezierTo final : public GActionInterval {
public:
    GActionBezierTo(float d, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3)
        : GActionInterval(d), endPosition(p3), startPosition(p0), control1(p1), control2(p2) {}
    GActionPtr Clone() const override {
        return std::make_shared<GActionBezierTo>(duration, startPosition, control1, control2, endPosition);
    }
    void StartWithTarget(engine::GameObject* go) override;
    void Update(float time) override;
    // The curve's point at t, by repeated linear interpolation.
    static engine::Vector3 Bezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                  float t);

    engine::Vector3 endPosition, startPosition, control1, control2;
    engine::Ref<engine::Transform> trans;
};

}  // namespace fishing
