#pragma once
#include "platform/core/MonoBehaviour.h"

namespace fishing {

// How long a fish's wings stay shown.
class WingProperty final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(WingProperty, "WingProperty")
public:
    float showTime = 2;
};

}  // namespace fishing
