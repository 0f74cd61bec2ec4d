#pragma once
// A static method of the game logic, called with a fixed number of arguments.
#include "platform/core/Value.h"

namespace startup {

class IStaticMethod {
public:
    virtual ~IStaticMethod() = default;
    // Each form throws std::out_of_range when its argument count is not the method's.
    virtual engine::Value Invoke() = 0;
    virtual engine::Value Invoke(const engine::Value& a) = 0;
    virtual engine::Value Invoke(const engine::Value& a, const engine::Value& b) = 0;
    virtual engine::Value Invoke(const engine::Value& a, const engine::Value& b, const engine::Value& c) = 0;
    virtual engine::Value Invoke(const engine::Args& args) = 0;
};

}  // namespace startup
