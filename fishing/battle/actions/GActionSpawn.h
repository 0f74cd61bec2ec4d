#pragma once
// Two actions side by side, both lasting as long as the longer one (the shorter is followed by
// a wait). Longer lists fold into nested pairs from the left.
#include <vector>

#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionSpawn final : public GActionInterval {
public:
    GActionSpawn(GActionPtr one, GActionPtr two);
    static GActionPtr Create(const std::vector<GActionPtr>& values);
    static GActionPtr CreateWithTwoActions(GActionPtr actionOne, GActionPtr actionTwo);

    GActionPtr Clone() const override;
    void StartWithTarget(engine::GameObject* go) override;
    void Stop() override;
    void Update(float time) override;

    GActionPtr _one, _two;
};

}  // namespace fishing
