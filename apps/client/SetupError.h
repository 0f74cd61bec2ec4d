#pragma once
// A road could not be set up (settings, data folder, log file, addresses): the runner says why
// in one line and exits kExitSetup.
#include <stdexcept>
#include <string>

namespace client {

class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace client
