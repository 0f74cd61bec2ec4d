#pragma once
// The mahjong app's start-up sequence: the services initialised, the update machine created and
// started; and the way back to the login screen, which re-runs the machine's tail.
#include <functional>

#include "framework/core/MonoSingleton.h"
#include "platform/core/Value.h"

namespace startup {

class LoadingManager : public framework::MonoSingleton<LoadingManager> {
    ENGINE_COMPONENT(LoadingManager, "LoadingManager")
public:
    // True from start-up until the player goes back to the login screen.
    bool isFirst = false;
    // True once the hall's assets and Lua runtime are ready.
    bool isAbInitOk = false;

    // Started by InitAwake: the plug-in manager's Init, which lives above this layer.
    static inline std::function<void()> pluginsInit;

    void InitAwake();
    void onEnterAddr(const engine::Args& args);
    void ShowLoadingUI();
    // Back to the login screen (asked by the scripts): ShowLoadingUI 0.02 s later.
    void BackToLogin();

    void OnDestroy() override;
};

}  // namespace startup
