#pragma once
// Waits its duration and changes nothing.
#include "fishing/battle/actions/GActionInterval.h"

namespace fishing {

class GActionDelayTime final : public GActionInterval {
public:
    explicit GActionDelayTime(float d) : GActionInterval(d) {}
    GActionPtr Clone() const override { return std::make_shared<GActionDelayTime>(duration); }
};

}  // namespace fishing
