#pragma once
// Two actions one after the other; longer lists fold into nested pairs from the left. The
// sequence starts, updates and stops its children itself: a child that a large step skips over
// is still started, updated with 1 and stopped, so its end state (or call) is never lost.
#include <array>
#include <vector>

#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionSequence final : public GActionInterval {
public:
    GActionSequence(GActionPtr one, GActionPtr two);
    // At least one action; a single one is paired with a plain action that takes no time.
    static GActionPtr Create(const std::vector<GActionPtr>& values);
    static GActionPtr CreateWithTwoActions(GActionPtr actionOne, GActionPtr actionTwo);

    GActionPtr Clone() const override;
    void StartWithTarget(engine::GameObject* go) override;
    void Stop() override;
    void Update(float time) override;

    std::array<GActionPtr, 2> actions;
    float split = 0;
    int last = -1;
};

}  // namespace fishing
