#pragma once
// An error raised by a script (or by a call through a dead reference), carried to the C++ caller
// of a Lua call with the script's traceback in its text.
#include <stdexcept>
#include <string>

namespace engine {

class LuaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
