#pragma once
// The window manager installs its OpenUIAsyn here, so code that is built before it (or below
// it) can open windows by name. Before it does, an open request goes nowhere.
#include <functional>
#include <string>

#include "platform/core/Value.h"

namespace framework {

class UIManagerHook {
public:
    using OpenFn = std::function<void(const std::string& name, const engine::Value& param, int cameraKey)>;

    static void Install(OpenFn open);
    // The spelling of OpenUIAsyn is part of the scripts' interface; keep it.
    static void OpenUIAsyn(const std::string& name, const engine::Value& param = {}, int cameraKey = 1);
    static void Reset();
};

}  // namespace framework
