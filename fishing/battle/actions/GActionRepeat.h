#pragma once
// Runs an action a number of times. Over an instant action the count is lowered by one:
// Repeat(CallFunc, n) calls n - 1 times, all in the pass that completes the repeat. Game code
// relies on this count, so it stays.
#include <cstdint>

#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionRepeat final : public GActionInterval {
public:
    GActionRepeat(GActionPtr action, uint32_t times);

    GActionPtr Clone() const override;
    bool IsDone() const override { return _total == _times; }
    void StartWithTarget(engine::GameObject* go) override;
    void Stop() override;
    void Update(float time) override;

    uint32_t _times = 0;
    uint32_t _total = 0;
    float _nextDt = 0;
    bool _actionInstant = false;
    GActionPtr _innerAction;

private:
    uint32_t count_ = 0;  // as made, for Clone
};

}  // namespace fishing
