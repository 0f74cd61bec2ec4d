#pragma once
// Calls back into the game once. The callback runs inside the manager's pass and may start or
// stop actions (a started one begins at the next pass) or destroy the target.
#include "fishing/battle/actions/GActionInstant.h"

namespace fishing {

class GActionCallFunc final : public GActionInstant {
public:
    explicit GActionCallFunc(CallBack cb) : _function(std::move(cb)) {}
    GActionPtr Clone() const override { return std::make_shared<GActionCallFunc>(_function); }
    void Update(float time) override;

    CallBack _function;
};

}  // namespace fishing
