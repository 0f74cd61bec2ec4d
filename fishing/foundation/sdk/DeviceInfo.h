#pragma once
// The device record sent with the login requests; the platform variant fills it.
#include <string>

namespace fishing {

struct DeviceInfo {
    std::string idfa;
    std::string uuid;
    std::string phoneType;
    std::string mac;
};

}  // namespace fishing
