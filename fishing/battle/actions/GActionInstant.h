#pragma once
// Base of the instant actions: a step acts once (Update(1)) and the action is done.
#include "fishing/battle/actions/GAction.h"

namespace fishing {

class GActionInstant : public GAction {
public:
    void Step(float /*dt*/) override { Update(1); }
};

}  // namespace fishing
