#pragma once
// Runs a timed action again and again until stopped; the time a run overshoots by goes into the
// next run.
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionRepeatForever final : public GActionInterval {
public:
    // action must be a timed action (std::invalid_argument otherwise).
    explicit GActionRepeatForever(GActionPtr action);

    GActionPtr Clone() const override;
    bool IsDone() const override { return false; }
    void StartWithTarget(engine::GameObject* go) override;
    void Step(float dt) override;
    void Stop() override;

    std::shared_ptr<GActionInterval> _innerAction;
};

}  // namespace fishing
