#pragma once
// The local player as the purchase and customer-service forwards read it.
#include <cstdint>

namespace fishing {

struct Me {
    static inline int64_t userId = 0;  // the fishing user id; 0 before a login
};

}  // namespace fishing
