#pragma once
// The mahjong start-up manager lives in a higher layer; it installs its BackToLogin here (back
// to the login screen after a logout). Before it does, the call goes nowhere.
#include <functional>

namespace services {

class LoadingManagerHook {
public:
    static void Install(std::function<void()> backToLogin);
    static void BackToLogin();
    static void Reset();
};

}  // namespace services
