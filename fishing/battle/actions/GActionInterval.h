#pragma once
// Base of the timed actions. The first step after a start shows the start state (its dt is not
// counted); the action is done once the later steps' dts reach its duration.
#include "fishing/battle/actions/GAction.h"

namespace fishing {

class GActionInterval : public GAction {
public:
    // The float epsilon stands for a duration of exactly 0, so progress stays finite.
    static constexpr float kZeroDuration = 1.1920929e-7f;
    explicit GActionInterval(float d) { duration = d == 0 ? kZeroDuration : d; }

    float elapsed = 0;
    bool firstTick = true;

    bool IsDone() const override { return elapsed >= duration; }
    void StartWithTarget(engine::GameObject* go) override {
        GAction::StartWithTarget(go);
        elapsed = 0;
        firstTick = true;
    }
    void Step(float dt) override;
};

}  // namespace fishing
