#pragma once
// The bridge into the card game's static class, which is loaded at run time by a higher layer.
// Until that layer installs its caller, every call answers nil, as calls before the card game's
// code is loaded do.
#include <functional>
#include <string>

#include "platform/core/Value.h"

namespace services {

class InAsHelper {
public:
    using Caller = std::function<engine::Value(const std::string& method, const engine::Args& args)>;

    static engine::Value DDZStaticClassCal(const std::string& funName, const engine::Args& paramArr = {});
    static void Install(Caller caller);
    static void Reset();
};

}  // namespace services
